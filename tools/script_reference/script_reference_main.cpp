// script_reference: writes the script reference (Markdown) and the
// TypeScript declarations of the script interface from the engine's binding
// tables, so that what game authors read and what their editors check is
// always what the engine defines.
//     script_reference <reference.md> <talvek.d.ts>
// A table row whose description is not of the typed form is named on
// standard error and declared loosely (any arguments, any result).
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "engine/script/script_catalog.h"
#include "engine/services/engine_modules.h"
#include "tools/script_reference/reference_text.h"

namespace {

// Table cells hold no line breaks and no unescaped bars.
std::string Cell(const std::string& text) {
    std::string out;
    for (char c : text) {
        // A bare bar would open another column and a line feed would end the row. A union type
        // such as "number | string" therefore comes out as "number \| string", still in one cell.
        if (c == '|') {
            out += "\\|";
        } else if (c == '\n') {
            out += ' ';
        } else {
            out += c;
        }
    }
    return out;
}

// "x: number, [mode: BlendMode], ...values: number[]"
std::string ArgumentsCell(const CatalogFunction& row) {
    if (!row.typed) return "";
    // The dash says that the function takes no arguments; the empty cell above says that its
    // arguments are not known.
    if (row.parameters.empty()) return "—";
    std::string text;
    for (const CatalogParameter& parameter : row.parameters) {
        if (!text.empty()) text += ", ";
        // The brackets go around the whole argument, type included. Bars inside a type are left
        // alone here, as WriteRows passes the finished text through Cell.
        const std::string one = (parameter.rest ? "..." : "") + parameter.name + ": " + parameter.type;
        text += parameter.optional ? "[" + one + "]" : one;
    }
    return text;
}

// Serves functions and methods alike, only the first heading differs. Heading, separator and rows
// must keep the same five columns. A row without the typed form shows its raw description in place
// of the sentence.
void WriteRows(std::ostream& out, const char* first_column, const std::vector<CatalogFunction>& rows) {
    out << "| " << first_column << " | arguments | result | at least | what it does |\n|---|---|---|---|---|\n";
    for (const CatalogFunction& row : rows) {
        const std::string sentence = row.typed ? row.sentence : row.description;
        out << "| `" << row.name << "` | " << Cell(ArgumentsCell(row)) << " | " << Cell(row.result) << " | "
            << row.min_args << " | " << Cell(sentence) << " |\n";
    }
}

// Collects the whole document as text in the order of the catalog, so that WriteFile deals with a
// finished string. Sections open with a line feed of their own, because the blank line it makes
// closes the table before them.
std::string Reference(const ScriptCatalog& catalog) {
    std::ostringstream out;
    out << kReferenceIntroduction;
    out << "## Global functions\n\n" << catalog.functions.size() << " functions.\n\n";
    WriteRows(out, "function", catalog.functions);

    out << "\n## Objects\n\n"
           "Objects are made by the functions above (`CreateSurface` makes a surface, `LoadFont` a\n"
           "font, ...). Each section lists the methods and properties of one kind of object, under\n"
           "the name its error messages use; the declarations call it by the interface name in\n"
           "parentheses.\n";
    for (const CatalogClass& script_class : catalog.classes) {
        out << "\n### " << script_class.name << "\n\n(`" << InterfaceName(script_class.name) << "`)\n\n";
        if (!script_class.methods.empty()) {
            WriteRows(out, "method", script_class.methods);
            // Without this blank line the heading of the property table would be read as one more
            // row of the method table.
            out << "\n";
        }
        // A kind of object without properties gets no empty table, as with the methods above.
        if (!script_class.properties.empty()) {
            out << "| property | type | access | what it is |\n|---|---|---|---|\n";
            for (const CatalogProperty& property : script_class.properties)
                out << "| `" << property.name << "` | " << Cell(property.type) << " | "
                    << (property.writable ? "read and write" : "read only") << " | "
                    << Cell(property.typed ? property.sentence : property.description) << " |\n";
            out << "\n";
        }
    }

    out << "\n## Constants\n\n"
           "Read-only numbers on the global object.\n\n| constant | value |\n|---|---|\n";
    for (const CatalogConstant& constant : catalog.constants)
        out << "| `" << constant.name << "` | " << constant.value << " |\n";
    return out.str();
}

// --- Declarations -----------------------------------------------------------------

// A comment line for the declaration that follows.
std::string Comment(const std::string& indent, const std::string& sentence) {
    // A row without a description gets no comment at all rather than an empty one.
    if (sentence.empty()) return "";
    std::string text;
    // Line feeds become spaces so that the comment stays a single line right above its
    // declaration, where editors look for it.
    for (char c : sentence) text += c == '\n' ? ' ' : c;
    // A sentence must not end the comment early.
    for (size_t at = text.find("*/"); at != std::string::npos; at = text.find("*/")) text.replace(at, 2, "* /");
    return indent + "/** " + text + " */\n";
}

// Begins at the parenthesis, so the caller writes the name first, with "declare function" for a
// global and bare inside an interface. Three parameters, one plain, one optional and one rest,
// give for example "(x: number, mode?: BlendMode, ...values: number[]): void". Types go out
// unescaped, since this is TypeScript and not a table cell.
std::string Signature(const CatalogFunction& row) {
    // Accepts any call, so a missing description never makes an editor reject a game's correct
    // call.
    if (!row.typed) return "(...args: any[]): any";
    std::string text = "(";
    for (size_t i = 0; i < row.parameters.size(); ++i) {
        const CatalogParameter& parameter = row.parameters[i];
        if (i > 0) text += ", ";
        text += (parameter.rest ? "..." : "") + parameter.name + (parameter.optional ? "?: " : ": ") + parameter.type;
    }
    return text + "): " + row.result;
}

// Counts the rows without the typed form, naming each on standard error.
int ReportUntyped(const ScriptCatalog& catalog) {
    // Goes through functions, methods and properties, the three kinds of row that can lack a type;
    // constants are always declared as numbers. It only reports: the loose declarations themselves
    // come from Signature and Declarations.
    int untyped = 0;
    const char* form = "\"(name: type, name?: type): result - Sentence.\"";
    for (const CatalogFunction& row : catalog.functions)
        if (!row.typed) {
            std::fprintf(stderr, "script_reference: function %s has no typed description %s\n", row.name.c_str(), form);
            ++untyped;
        }
    for (const CatalogClass& script_class : catalog.classes) {
        for (const CatalogFunction& row : script_class.methods)
            if (!row.typed) {
                std::fprintf(stderr, "script_reference: method %s of %s has no typed description %s\n",
                             row.name.c_str(), script_class.name.c_str(), form);
                ++untyped;
            }
        for (const CatalogProperty& property : script_class.properties)
            if (!property.typed) {
                std::fprintf(stderr, "script_reference: property %s of %s has no typed description "
                             "\"type - Sentence.\"\n", property.name.c_str(), script_class.name.c_str());
                ++untyped;
            }
    }
    return untyped;
}

// Uses the same catalog order and the same fallback from sentence to description as Reference, so
// that both documents say the same about a row.
std::string Declarations(const ScriptCatalog& catalog) {
    std::ostringstream out;
    out << kDeclarationsPrelude;
    out << "\n// --- Global functions ---\n\n";
    for (const CatalogFunction& row : catalog.functions)
        out << Comment("", row.typed ? row.sentence : row.description) << "declare function " << row.name
            << Signature(row) << ";\n";
    out << "\n// --- Objects ---\n";
    for (const CatalogClass& script_class : catalog.classes) {
        // The interface may already exist in the prelude; TypeScript then adds these members to
        // it. The name comes from InterfaceName, as in the headings of the reference.
        out << "\n/** The " << script_class.name << " object. */\ninterface " << InterfaceName(script_class.name)
            << " {\n";
        for (const CatalogFunction& row : script_class.methods)
            out << Comment("    ", row.typed ? row.sentence : row.description) << "    " << row.name << Signature(row)
                << ";\n";
        // readonly makes the checker refuse an assignment to a property that scripts cannot write.
        // One without a typed description becomes any but keeps its readonly.
        for (const CatalogProperty& property : script_class.properties)
            out << Comment("    ", property.typed ? property.sentence : property.description) << "    "
                << (property.writable ? "" : "readonly ") << property.name << ": "
                << (property.typed ? property.type : "any") << ";\n";
        out << "}\n";
    }
    // The one object the engine defines as a global rather than making it
    // through a function.
    for (const CatalogClass& script_class : catalog.classes)
        if (script_class.name == "console")
            out << "\n/** Prints values: console.log(\"x =\", x). */\ndeclare var console: "
                << InterfaceName(script_class.name) << ";\n";
    out << "\n// --- Constants ---\n\n";
    // The type is plain number, which is also what Key and BlendMode stand for, so constants can
    // be passed where those are expected. The value is shown only in the trailing comment.
    for (const CatalogConstant& constant : catalog.constants)
        out << "declare const " << constant.name << ": number;  // " << constant.value << "\n";
    return out.str();
}

// Binary mode keeps line feeds as they are on Windows, so the bytes do not depend on the platform.
bool WriteFile(const char* path, const std::string& text) {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file << text;
    // Closed before the test, because buffered text may reach the disk only now and a full disk
    // would show up no earlier. A failed opening or writing also leaves the stream in a failed
    // state, so the one test below covers all three.
    file.close();
    if (!file) std::fprintf(stderr, "script_reference: cannot write '%s'\n", path);
    return static_cast<bool>(file);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fputs("usage: script_reference <reference.md> <talvek.d.ts>\n", stderr);
        return 2;
    }
    InstallEngineModules();
    // One catalog feeds the report and both files, so the three cannot disagree about what the
    // engine defines.
    const ScriptCatalog catalog = GetScriptCatalog();
    // Untyped rows do not change the exit code: both files are still written and a build goes on
    // with the warnings.
    const int untyped = ReportUntyped(catalog);
    if (untyped > 0)
        std::fprintf(stderr, "script_reference: %d rows without types are declared with any arguments and result\n",
                     untyped);
    // The declarations are not tried when the reference could not be written; when only the
    // declarations fail, the new reference stays. Either case ends with 1, while a wrong command
    // line ends with 2.
    if (!WriteFile(argv[1], Reference(catalog)) || !WriteFile(argv[2], Declarations(catalog))) return 1;
    return 0;
}
