/*
 * Collects the script interface from the binding tables without running a script. Functions and
 * constants pass through maps keyed by name, filled in the order a host defines them, while
 * classes come from their own list and are merged by name. The maps are then emptied into the
 * sorted vectors of the catalog. SplitDescription shares no state with this and only takes apart
 * the description text that the rows carry.
 */
#include "engine/script/script_catalog.h"

#include <algorithm>
#include <map>

#include "engine/devices/key_codes.h"
#include "engine/script/binding_script.h"

namespace {

// A std::string must not be built from a null pointer, so a row without a description gives empty
// text.
std::string Text(const char* text) { return text != nullptr ? text : ""; }

// Later definitions of a name replace earlier ones, as on the global object.
void AddModule(const ScriptModule& module, std::map<std::string, CatalogFunction>* functions,
               std::map<std::string, int>* constants) {
    for (size_t i = 0; i < module.function_count; ++i) {
        const ScriptFunction& row = module.functions[i];
        (*functions)[row.name] = CatalogFunction{row.name, row.min_args, Text(row.description)};
    }
    for (size_t i = 0; i < module.constant_count; ++i) (*constants)[module.constants[i].name] = module.constants[i].value;
}

CatalogClass ClassOf(const ScriptClass& script_class) {
    CatalogClass entry;
    entry.name = script_class.name();
    for (size_t i = 0; i < script_class.method_count(); ++i) {
        const ScriptMethod& row = script_class.methods()[i];
        entry.methods.push_back(CatalogFunction{row.name, row.min_args, Text(row.description)});
    }
    for (size_t i = 0; i < script_class.property_count(); ++i) {
        const ScriptProperty& row = script_class.properties()[i];
        // A property counts as writable exactly when its row has a setter.
        entry.properties.push_back(CatalogProperty{row.name, row.set != nullptr});
    }
    return entry;
}

}  // namespace

ScriptCatalog GetScriptCatalog() {
    std::map<std::string, CatalogFunction> functions;
    std::map<std::string, int> constants;
    for (const ScriptModule* module : GetBuiltInScriptModules()) AddModule(*module, &functions, &constants);
    size_t key_count = 0;
    const KeyName* keys = GetKeyNames(&key_count);
    for (size_t i = 0; i < key_count; ++i) constants[keys[i].name] = keys[i].code;
    // Added last, so a registered module's row wins over a built-in function or key constant of
    // the same name.
    for (const ScriptModule* module : GetRegisteredScriptModules()) AddModule(*module, &functions, &constants);

    ScriptCatalog catalog;
    // A std::map iterates in key order, which gives the sorting and the single entry per name;
    // capitals come before small letters.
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
            // The key is copied before entry is moved from, because a pair builds its first member
            // before its second.
            classes.emplace(entry.name, std::move(entry));
            continue;
        }
        // Merged rows are appended as they are, so a method present in both classes is listed
        // twice.
        for (CatalogFunction& method : entry.methods) found->second.methods.push_back(std::move(method));
        for (CatalogProperty& property : entry.properties) found->second.properties.push_back(std::move(property));
    }
    for (auto& [name, entry] : classes) catalog.classes.push_back(std::move(entry));
    return catalog;
}

void SplitDescription(const std::string& description, std::string* arguments, std::string* sentence) {
    arguments->clear();
    *sentence = description;
    if (description.empty() || description[0] != '(') return;
    int depth = 0;
    for (size_t i = 0; i < description.size(); ++i) {
        if (description[i] == '(') ++depth;
        // Counting depth keeps inner parentheses in the list: "(a, f(b)) Does it." reaches depth 2
        // at the inner one and 0 at index 8, giving "a, f(b)". If depth never returns to 0, the
        // outputs keep their first values: no arguments and the whole text.
        if (description[i] == ')' && --depth == 0) {
            *arguments = description.substr(1, i - 1);
            // With nothing but spaces after the list the search finds no position, and the
            // sentence is empty.
            size_t start = description.find_first_not_of(' ', i + 1);
            *sentence = start == std::string::npos ? "" : description.substr(start);
            return;
        }
    }
}
