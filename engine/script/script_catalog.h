// The script interface as the binding tables declare it: every global
// function, every object class with its methods and properties, and every
// constant, with the descriptions kept beside the table rows. The script
// reference (docs/reference.md) is written from it at build time, and tests
// hold it against what a real host defines.
#pragma once

#include <string>
#include <vector>

struct CatalogFunction {
    std::string name;
    unsigned min_args = 0;
    std::string description;  // "(arguments) Sentence." or empty
};

struct CatalogProperty {
    std::string name;
    bool writable = false;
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

// A description split into its argument list and its sentence: "(x, y) Does
// it." gives "x, y" and "Does it."; a description without a leading
// parenthesis has no argument list.
void SplitDescription(const std::string& description, std::string* arguments, std::string* sentence);
