// The script interface as the binding tables declare it: every global
// function, every object class with its methods and properties, and every
// constant, with the typed descriptions kept beside the table rows. The
// script reference (docs/reference.md) and the TypeScript declarations
// (docs/talvek.d.ts) are written from it at build time, and tests hold it
// against what a real host defines.
#pragma once

#include <string>
#include <vector>

struct CatalogParameter {
    std::string name;
    std::string type;
    bool optional = false;  // "name?: type"
    bool rest = false;      // "...name: type[]"
};

struct CatalogFunction {
    std::string name;
    unsigned min_args = 0;
    std::string description;  // as the row gives it
    // From a description of the typed form "(parameters): result - sentence";
    // typed is false (and the rest empty) for any other description.
    bool typed = false;
    std::vector<CatalogParameter> parameters;
    std::string result;
    std::string sentence;
};

struct CatalogProperty {
    std::string name;
    bool writable = false;
    std::string description;  // as the row gives it
    bool typed = false;       // "type - sentence"
    std::string type;
    std::string sentence;
};

struct CatalogClass {
    std::string name;  // the class name scripts see in errors ("surface")
    std::vector<CatalogFunction> methods;
    std::vector<CatalogProperty> properties;
};

struct CatalogConstant {
    std::string name;
    int value = 0;
};

struct ScriptCatalog {
    std::vector<CatalogFunction> functions;  // sorted by name, each name once
    std::vector<CatalogClass> classes;       // sorted by name, those with methods or properties
    std::vector<CatalogConstant> constants;  // sorted by name
};

// What a host made now would define: the host's own modules, the key
// constants and every module registered so far (call InstallEngineModules
// first), and every object class of the program.
ScriptCatalog GetScriptCatalog();

// Reads a function description of the typed form into function (its
// parameters, result and sentence); false, leaving them empty, for a
// description of any other form.
bool ParseSignature(const std::string& description, CatalogFunction* function);
// The same for a property description "type - sentence".
bool ParsePropertyDescription(const std::string& description, CatalogProperty* property);

// The TypeScript name of an object class's interface: "sound effect" gives
// "SoundEffect", "byte_array" "ByteArray".
std::string InterfaceName(const std::string& class_name);
