/*
 * Turns the binding tables into plain lists for documentation and splits their description strings
 * into parameters, result types and sentences. GetScriptCatalog walks the modules in the order a
 * host defines them and collects the rows in maps, which settle repeated names and give the sorted
 * order. Each description passes through one of the two parsers, which rest on a bracket-aware
 * search for separators. One that does not parse stays in its entry as plain text with typed
 * false.
 */
#include "engine/script/script_catalog.h"

#include <algorithm>
#include <cctype>
#include <map>

#include "engine/devices/key_codes.h"
#include "engine/script/binding_script.h"

namespace {

// A row may have no description, and building a std::string from a null pointer is undefined.
std::string Text(const char* text) { return text != nullptr ? text : ""; }

CatalogFunction FunctionOf(const char* name, unsigned min_args, const char* description) {
    CatalogFunction function;
    function.name = name;
    function.min_args = min_args;
    function.description = Text(description);
    // The result is ignored on purpose: a description of another form leaves typed false and the
    // entry is still listed.
    ParseSignature(function.description, &function);
    return function;
}

// Where text[from...] reaches the end of a bracketed type: the first of
// stops met outside (), [], {} and <> (an arrow's '>' does not close).
size_t FindOutside(const std::string& text, size_t from, const std::string& stop) {
    int depth = 0;
    for (size_t i = from; i < text.size(); ++i) {
        const char c = text[i];
        // The stop is tested before the depth changes, so a closing bracket can itself be the
        // stop. In "(a: (b: number) => void): void", searched from 1 for ")", the inner pair
        // raises the depth to 1 and back to 0, and the bracket after "void" is found.
        if (depth == 0 && text.compare(i, stop.size(), stop) == 0) return i;
        if (c == '(' || c == '[' || c == '{' || c == '<') ++depth;
        // An unmatched closing bracket leaves the depth at 0; a negative depth would hide the
        // stops after it.
        if ((c == ')' || c == ']' || c == '}' || (c == '>' && (i == 0 || text[i - 1] != '='))) && depth > 0) --depth;
    }
    return std::string::npos;
}

std::string Trim(const std::string& text) {
    const size_t first = text.find_first_not_of(' ');
    if (first == std::string::npos) return "";
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

bool IsIdentifier(const std::string& name) {
    // The cast matters because the ctype functions are undefined for negative char values.
    if (name.empty() || std::isdigit(static_cast<unsigned char>(name[0]))) return false;
    for (char c : name)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_' && c != '$') return false;
    return true;
}

// "name: type", "name?: type" or "...name: type".
bool ParseParameter(const std::string& text, CatalogParameter* parameter) {
    // Only the first colon separates, so the type may hold more: "done: (ok: boolean) => void"
    // gives the name "done" and the rest as type.
    const size_t colon = text.find(':');
    if (colon == std::string::npos) return false;
    std::string name = Trim(text.substr(0, colon));
    parameter->type = Trim(text.substr(colon + 1));
    if (name.rfind("...", 0) == 0) {
        parameter->rest = true;
        name = name.substr(3);
    }
    if (!name.empty() && name.back() == '?') {
        parameter->optional = true;
        name.pop_back();
    }
    parameter->name = name;
    // The fields may be partly filled when this is false; ParseSignature then drops the whole
    // parameter.
    return IsIdentifier(name) && !parameter->type.empty();
}

// Later definitions of a name replace earlier ones, as on the global object.
void AddModule(const ScriptModule& module, std::map<std::string, CatalogFunction>* functions,
               std::map<std::string, int>* constants) {
    for (size_t i = 0; i < module.function_count; ++i) {
        const ScriptFunction& row = module.functions[i];
        (*functions)[row.name] = FunctionOf(row.name, row.min_args, row.description);
    }
    for (size_t i = 0; i < module.constant_count; ++i) (*constants)[module.constants[i].name] = module.constants[i].value;
}

CatalogClass ClassOf(const ScriptClass& script_class) {
    CatalogClass entry;
    entry.name = script_class.name();
    for (size_t i = 0; i < script_class.method_count(); ++i) {
        const ScriptMethod& row = script_class.methods()[i];
        entry.methods.push_back(FunctionOf(row.name, row.min_args, row.description));
    }
    for (size_t i = 0; i < script_class.property_count(); ++i) {
        const ScriptProperty& row = script_class.properties()[i];
        CatalogProperty property;
        property.name = row.name;
        // A property without a setter is read-only for scripts.
        property.writable = row.set != nullptr;
        property.description = Text(row.description);
        ParsePropertyDescription(property.description, &property);
        entry.properties.push_back(std::move(property));
    }
    return entry;
}

}  // namespace

ScriptCatalog GetScriptCatalog() {
    std::map<std::string, CatalogFunction> functions;
    std::map<std::string, int> constants;
    // Built-in modules, key constants, registered modules: the order must match DefineHostModules,
    // since the last definition of a name wins.
    for (const ScriptModule* module : GetBuiltInScriptModules()) AddModule(*module, &functions, &constants);
    size_t key_count = 0;
    const KeyName* keys = GetKeyNames(&key_count);
    for (size_t i = 0; i < key_count; ++i) constants[keys[i].name] = keys[i].code;
    for (const ScriptModule* module : GetRegisteredScriptModules()) AddModule(*module, &functions, &constants);

    ScriptCatalog catalog;
    for (auto& [name, function] : functions) catalog.functions.push_back(function);
    for (auto& [name, value] : constants) catalog.constants.push_back(CatalogConstant{name, value});
    // Classes of the same name (a kind and a helper that shares its name)
    // are listed once, with all their rows.
    std::map<std::string, CatalogClass> classes;
    for (const ScriptClass* script_class : GetScriptClasses()) {
        if (script_class->method_count() == 0 && script_class->property_count() == 0) continue;
        CatalogClass entry = ClassOf(*script_class);
        auto found = classes.find(entry.name);
        if (found == classes.end()) {
            // The pair builds its key before its value, so the name is copied before entry is
            // moved from. After that entry is spent, hence the continue.
            classes.emplace(entry.name, std::move(entry));
            continue;
        }
        for (CatalogFunction& method : entry.methods) found->second.methods.push_back(std::move(method));
        for (CatalogProperty& property : entry.properties) found->second.properties.push_back(std::move(property));
    }
    for (auto& [name, entry] : classes) catalog.classes.push_back(std::move(entry));
    return catalog;
}


bool ParseSignature(const std::string& description, CatalogFunction* function) {
    // FunctionOf passes the function's own description as the text to parse, so that field must
    // not be cleared or changed here. The same holds for ParsePropertyDescription.
    function->typed = false;
    function->parameters.clear();
    function->result.clear();
    function->sentence.clear();
    if (description.empty() || description[0] != '(') return false;
    const size_t close = FindOutside(description, 1, ")");
    if (close == std::string::npos || description.compare(close, 3, "): ") != 0) return false;
    // The first " - " outside brackets ends the result type, so the sentence may contain further
    // dashes.
    const size_t dash = FindOutside(description, close + 3, " - ");
    if (dash == std::string::npos) return false;
    // Collected apart from function, so that a bad parameter halfway through the list leaves
    // function empty.
    std::vector<CatalogParameter> parameters;
    const std::string list = description.substr(1, close - 1);
    // An empty list gives no parameters. The <= lets a trailing comma fail: "a: number," has size
    // 10, so start becomes 10 and the empty piece is rejected. Without the comma, start passes the
    // size and the loop ends.
    for (size_t start = 0; !Trim(list).empty() && start <= list.size();) {
        size_t end = FindOutside(list, start, ",");
        if (end == std::string::npos) end = list.size();
        CatalogParameter parameter;
        if (!ParseParameter(list.substr(start, end - start), &parameter)) return false;
        parameters.push_back(parameter);
        start = end + 1;
    }
    // For "(): number - The byte position." close is 1 and dash is 10, so 6 characters from 4 on
    // give "number".
    const std::string result = Trim(description.substr(close + 3, dash - close - 3));
    if (result.empty()) return false;
    function->parameters = std::move(parameters);
    function->result = result;
    function->sentence = Trim(description.substr(dash + 3));
    function->typed = true;
    return true;
}

bool ParsePropertyDescription(const std::string& description, CatalogProperty* property) {
    property->typed = false;
    property->type.clear();
    property->sentence.clear();
    const size_t dash = FindOutside(description, 0, " - ");
    // A text that starts with the separator has no type and is refused; an empty sentence is
    // accepted.
    if (dash == std::string::npos || Trim(description.substr(0, dash)).empty()) return false;
    property->type = Trim(description.substr(0, dash));
    property->sentence = Trim(description.substr(dash + 3));
    property->typed = true;
    return true;
}

std::string InterfaceName(const std::string& class_name) {
    // Kinds whose one-word names join two words.
    static const std::map<std::string, std::string> kJoined = {
        {"colormatrix", "ColorMatrix"}, {"rawfile", "RawFile"}, {"windowstyle", "WindowStyle"},
        // "Map" is the standard library's.
        {"map", "MapEngine"}};
    // The lookup is exact, and names not in the table go through the general rule below.
    const auto joined = kJoined.find(class_name);
    if (joined != kJoined.end()) return joined->second;
    std::string name;
    bool upper = true;
    for (char c : class_name) {
        if (c == ' ' || c == '_') {
            upper = true;
            continue;
        }
        // Only the first letter of a word changes; the others keep the case they have.
        name += upper ? static_cast<char>(std::toupper(static_cast<unsigned char>(c))) : c;
        upper = false;
    }
    return name;
}
