// script_reference: writes the script reference (Markdown) from the engine's
// binding tables, so that the list of functions and methods given to game
// authors is always the one the engine defines.
//     script_reference <reference.md>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "engine/script/script_catalog.h"
#include "engine/services/engine_modules.h"

namespace {

// Table cells hold no line breaks and no unescaped bars.
std::string Cell(const std::string& text) {
    std::string out;
    for (char c : text) {
        // A bar would end the cell early, so "a|b" is written as "a\|b", which Markdown shows as a
        // plain bar.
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

// Writes the heading row and one line per entry, in the order the catalog gives them. Only the
// argument list and the sentence pass through Cell(); the name goes out as it is, between
// backticks.
void WriteRows(std::ostream& out, const char* first_column, const std::vector<CatalogFunction>& rows) {
    out << "| " << first_column << " | arguments | at least | what it does |\n|---|---|---|---|\n";
    for (const CatalogFunction& row : rows) {
        std::string arguments, sentence;
        SplitDescription(row.description, &arguments, &sentence);
        // A dash tells the reader that nothing is passed. It appears only when the entry has a
        // description and needs no arguments; without a description, or with a minimum above zero,
        // the cell stays empty, because the list is then simply not known.
        if (arguments.empty()) arguments = row.min_args == 0 && !row.description.empty() ? "—" : "";
        out << "| `" << row.name << "` | " << Cell(arguments) << " | " << row.min_args << " | " << Cell(sentence)
            << " |\n";
    }
}

std::string Reference() {
    const ScriptCatalog catalog = GetScriptCatalog();
    std::ostringstream out;
    out << "# Script reference\n\n"
           "Every global function and every object method that game scripts can call, with its\n"
           "arguments. This file is written while the engine is built, from the same tables that\n"
           "define the functions, so it lists exactly what this engine has. *At least* is the\n"
           "number of arguments a call must give; with fewer, the call stops the script with\n"
           "\"... called with less than N parameters\". Arguments in square brackets may be left\n"
           "out. The guide for game authors (guide.md beside this file) shows how they fit together.\n\n";
    out << "## Global functions\n\n" << catalog.functions.size() << " functions.\n\n";
    WriteRows(out, "function", catalog.functions);

    out << "\n## Objects\n\n"
           "Objects are made by the functions above (`CreateSurface` makes a surface, `LoadFont` a\n"
           "font, ...). Each section lists the methods and properties of one kind of object, under\n"
           "the name its error messages use.\n";
    for (const CatalogClass& script_class : catalog.classes) {
        out << "\n### " << script_class.name << "\n\n";
        // A class without methods or without properties gets no empty table for them, though its
        // heading is still written.
        if (!script_class.methods.empty()) {
            WriteRows(out, "method", script_class.methods);
            out << "\n";
        }
        if (!script_class.properties.empty()) {
            out << "| property | access |\n|---|---|\n";
            for (const CatalogProperty& property : script_class.properties)
                out << "| `" << property.name << "` | " << (property.writable ? "read and write" : "read only") << " |\n";
            out << "\n";
        }
    }

    out << "\n## Constants\n\n"
           "Read-only numbers on the global object.\n\n| constant | value |\n|---|---|\n";
    for (const CatalogConstant& constant : catalog.constants)
        out << "| `" << constant.name << "` | " << constant.value << " |\n";
    return out.str();
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fputs("usage: script_reference <reference.md>\n", stderr);
        return 2;
    }
    // This has to stay ahead of Reference(), which reads the catalog once and writes down whatever
    // it holds at that moment.
    InstallEngineModules();
    const std::string text = Reference();
    // Binary mode keeps each "\n" a single byte on every platform. The text is already complete
    // here, so an old reference is truncated only once its replacement exists.
    std::ofstream file(argv[1], std::ios::binary | std::ios::trunc);
    file << text;
    // Closing before the test flushes the buffer, so a disk that fills up at the last moment is
    // noticed too. A failed open also leaves the stream in a failed state, and one check covers
    // both.
    file.close();
    if (!file) {
        std::fprintf(stderr, "script_reference: cannot write '%s'\n", argv[1]);
        return 1;
    }
    return 0;
}
