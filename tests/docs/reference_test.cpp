// The script reference (docs/reference.md of the engine directory, written
// at build time) lists every function a real game's global object has that a
// plain JavaScript global does not, and nothing else; and for every object
// class, exactly the methods and properties its prototype has. The
// TypeScript declarations written beside it declare the same names and the
// constants, and every table row has the typed form they are written from.
#include <gtest/gtest.h>

#include <cctype>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>

#include <jsfriendapi.h>

#include "engine/script/binding_script.h"
#include "engine/script/script_catalog.h"
#include "engine/script/script_host.h"
#include "engine/services/engine_modules.h"
#include "tests/script/temp_game_folder.h"

namespace {

using Names = std::set<std::string>;

struct Reference {
    Names functions;
    std::map<std::string, Names> methods;     // by class
    std::map<std::string, Names> properties;  // by class
};

// The first cell of every table row, by the table's kind (its header's first
// word) and the section above it.
Reference ReadReference() {
    std::ifstream file(TALVEK_TEST_REFERENCE);
    EXPECT_TRUE(file.good()) << TALVEK_TEST_REFERENCE;
    Reference reference;
    std::string line, section, table;
    while (std::getline(file, line)) {
        if (line.rfind("### ", 0) == 0) {
            section = line.substr(4);
        } else if (line.rfind("| ", 0) == 0 && line.find('`') == std::string::npos) {
            table = line.substr(2, line.find(' ', 2) - 2);
        } else if (line.rfind("| `", 0) == 0) {
            std::string name = line.substr(3, line.find('`', 3) - 3);
            if (table == "function") reference.functions.insert(name);
            if (table == "method") reference.methods[section].insert(name);
            if (table == "property") reference.properties[section].insert(name);
        }
    }
    return reference;
}

// What talvek.d.ts declares: "declare function NAME(", "declare const NAME:",
// and inside "interface NAME {" its methods "    name(" and properties
// "    [readonly ]name:".
struct Declarations {
    Names functions;
    Names constants;
    std::map<std::string, Names> members;  // by interface
};

Declarations ReadDeclarations() {
    std::ifstream file(TALVEK_TEST_DECLARATIONS);
    EXPECT_TRUE(file.good()) << TALVEK_TEST_DECLARATIONS;
    Declarations declarations;
    std::string line, interface_name;
    auto word = [](const std::string& text, size_t from) {
        size_t end = from;
        while (end < text.size() && (std::isalnum(static_cast<unsigned char>(text[end])) || text[end] == '_')) ++end;
        return text.substr(from, end - from);
    };
    while (std::getline(file, line)) {
        if (line.rfind("declare function ", 0) == 0) declarations.functions.insert(word(line, 17));
        if (line.rfind("declare const ", 0) == 0) declarations.constants.insert(word(line, 14));
        if (line.rfind("interface ", 0) == 0) interface_name = word(line, 10);
        if (line == "}") interface_name.clear();
        if (!interface_name.empty() && line.rfind("    ", 0) == 0 && line.rfind("    /", 0) != 0) {
            const size_t start = line.rfind("    readonly ", 0) == 0 ? 13 : 4;
            declarations.members[interface_name].insert(word(line, start));
        }
    }
    return declarations;
}

// The names of a that b lacks, one per line.
std::string Missing(const Names& a, const Names& b) {
    std::string text;
    for (const std::string& name : a)
        if (b.count(name) == 0) text += name + "\n";
    return text;
}

const char kFunctionNames[] =
    "Object.getOwnPropertyNames(globalThis).filter(function (name) {"
    "  return typeof globalThis[name] == 'function';"
    "}).join('\\n')";

Names Lines(const std::string& text) {
    Names names;
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line))
        if (!line.empty()) names.insert(line);
    return names;
}

Names FunctionNamesIn(JSContext* cx, JS::HandleObject global) {
    JSAutoRealm realm(cx, global);
    JS::RootedValue result(cx);
    EXPECT_TRUE(EvaluateScriptText(cx, kFunctionNames, "names.js", &result));
    if (!result.isString()) return {};
    return Lines(ScriptStringToBytes(cx, result.toString()));
}

const JSClass kPlainGlobalClass = {"plain", JSCLASS_GLOBAL_FLAGS, &JS::DefaultGlobalClassOps, nullptr, nullptr,
                                   nullptr};

class ReferenceTest : public ::testing::Test {
protected:
    void SetUp() override {
        InstallEngineModules();
        host_ = std::make_unique<ScriptHost>(&folder_.engine());
        ASSERT_TRUE(host_->HasRuntime());
        cx_ = host_->GetState()->cx;
    }
    void TearDown() override { host_.reset(); }

    TempGameFolder folder_;
    std::unique_ptr<ScriptHost> host_;
    JSContext* cx_ = nullptr;
};

TEST_F(ReferenceTest, ListsEveryGlobalFunctionOfAHostAndNothingElse) {
    JS::RootedObject global(cx_, *host_->GetState()->global);
    Names engine_functions = FunctionNamesIn(cx_, global);

    // The same standard library as a host's (toSource and uneval included).
    JS::RealmOptions options;
    options.creationOptions().setToSourceEnabled(true);
    JS::RootedObject plain(cx_, JS_NewGlobalObject(cx_, &kPlainGlobalClass, nullptr, JS::FireOnNewGlobalHook, options));
    ASSERT_NE(plain, nullptr);
    {
        JSAutoRealm realm(cx_, plain);
        ASSERT_TRUE(JS::InitRealmStandardClasses(cx_));
    }
    for (const std::string& standard : FunctionNamesIn(cx_, plain)) engine_functions.erase(standard);
    ASSERT_GT(engine_functions.size(), 50u);

    const Names listed = ReadReference().functions;
    EXPECT_EQ(Missing(engine_functions, listed), "") << "defined, not listed";
    EXPECT_EQ(Missing(listed, engine_functions), "") << "listed, not defined";
    const Names declared = ReadDeclarations().functions;
    EXPECT_EQ(Missing(engine_functions, declared), "") << "defined, not declared";
    EXPECT_EQ(Missing(declared, engine_functions), "") << "declared, not defined";
}

TEST_F(ReferenceTest, DeclaresEveryConstantOfAHost) {
    JS::RootedObject global(cx_, *host_->GetState()->global);
    JSAutoRealm realm(cx_, global);
    JS::RootedValue result(cx_);
    ASSERT_TRUE(EvaluateScriptText(cx_,
                                   "Object.getOwnPropertyNames(globalThis).filter(function (name) {"
                                   "  return typeof globalThis[name] == 'number' && /^[A-Z][A-Z0-9_]*$/.test(name);"
                                   "}).join('\\n')",
                                   "constants.js", &result));
    ASSERT_TRUE(result.isString());
    const Names constants = Lines(ScriptStringToBytes(cx_, result.toString()));
    ASSERT_GT(constants.size(), 100u);
    const Names declared = ReadDeclarations().constants;
    EXPECT_EQ(Missing(constants, declared), "") << "defined, not declared";
    EXPECT_EQ(Missing(declared, constants), "") << "declared, not defined";
}

// Every row of the tables has the typed form the declarations are written
// from; the names of those that do not.
TEST_F(ReferenceTest, EveryRowIsTyped) {
    const ScriptCatalog catalog = GetScriptCatalog();
    std::string untyped;
    for (const CatalogFunction& row : catalog.functions)
        if (!row.typed) untyped += row.name + ": \"" + row.description + "\"\n";
    for (const CatalogClass& script_class : catalog.classes) {
        for (const CatalogFunction& row : script_class.methods)
            if (!row.typed) untyped += script_class.name + "." + row.name + ": \"" + row.description + "\"\n";
        for (const CatalogProperty& row : script_class.properties)
            if (!row.typed) untyped += script_class.name + "." + row.name + ": \"" + row.description + "\"\n";
    }
    EXPECT_EQ(untyped, "") << "rows without \"(name: type, name?: type): result - Sentence.\" "
                              "(properties: \"type - Sentence.\")";
}

TEST(SignatureTest, ReadsTheTypedForm) {
    struct Case {
        const char* description;
        bool typed;
        const char* parameters;  // name:type, "?" optional, "..." rest, joined by ";"
        const char* result;
        const char* sentence;
    };
    const Case cases[] = {
        {"(x: number, mode?: BlendMode): void - Draws.", true, "x:number;mode?:BlendMode", "void", "Draws."},
        {"(): { x: number; y: number } | null - A point.", true, "", "{ x: number; y: number } | null", "A point."},
        {"(f: (a: number, b: number) => boolean, ...rest: any[]): number - Sorts.", true,
         "f:(a: number, b: number) => boolean;...rest:any[]", "number", "Sorts."},
        {"(x, y) Old form.", false, "", "", ""},
        {"(x: number) no result - Missing colon.", false, "", "", ""},
        {"(x number): void - No type.", false, "", "", ""},
        {"", false, "", "", ""},
    };
    for (const Case& c : cases) {
        CatalogFunction function;
        EXPECT_EQ(ParseSignature(c.description, &function), c.typed) << c.description;
        std::string parameters;
        for (const CatalogParameter& p : function.parameters)
            parameters += (parameters.empty() ? "" : ";") + std::string(p.rest ? "..." : "") + p.name +
                          (p.optional ? "?" : "") + ":" + p.type;
        EXPECT_EQ(parameters, c.parameters) << c.description;
        EXPECT_EQ(function.result, c.result) << c.description;
        EXPECT_EQ(function.sentence, c.sentence) << c.description;
    }
}

TEST_F(ReferenceTest, ListsEveryMethodAndPropertyOfEachObjectClass) {
    JS::RootedObject global(cx_, *host_->GetState()->global);
    JSAutoRealm realm(cx_, global);
    const Reference reference = ReadReference();
    std::map<std::string, Names> methods, properties;
    for (const ScriptClass* script_class : GetScriptClasses()) {
        JS::RootedObject prototype(cx_, script_class->Prototype(cx_));
        ASSERT_NE(prototype, nullptr) << script_class->name();
        JS::RootedIdVector ids(cx_);
        ASSERT_TRUE(js::GetPropertyKeys(cx_, prototype, JSITER_OWNONLY | JSITER_HIDDEN, &ids));
        for (size_t i = 0; i < ids.length(); ++i) {
            JS::RootedId id(cx_, ids[i]);
            JS::Rooted<mozilla::Maybe<JS::PropertyDescriptor>> descriptor(cx_);
            ASSERT_TRUE(JS_GetOwnPropertyDescriptorById(cx_, prototype, id, &descriptor));
            JS::RootedValue name(cx_);
            ASSERT_TRUE(JS_IdToValue(cx_, id, &name));
            std::string text = ScriptStringToBytes(cx_, name.toString());
            if (descriptor->isAccessorDescriptor()) {
                properties[script_class->name()].insert(text);
            } else {
                methods[script_class->name()].insert(text);
            }
        }
    }
    // Classes whose prototypes are empty have no section.
    EXPECT_EQ(reference.methods, methods);
    EXPECT_EQ(reference.properties, properties);
    // The declarations' interfaces hold the same methods and properties
    // (and the parts a particle system object is made with).
    const Declarations declarations = ReadDeclarations();
    for (const auto& [class_name, names] : methods) {
        const auto found = declarations.members.find(InterfaceName(class_name));
        ASSERT_NE(found, declarations.members.end()) << class_name;
        EXPECT_EQ(Missing(names, found->second), "") << class_name << ": methods not declared";
    }
    for (const auto& [class_name, names] : properties) {
        const auto found = declarations.members.find(InterfaceName(class_name));
        ASSERT_NE(found, declarations.members.end()) << class_name;
        EXPECT_EQ(Missing(names, found->second), "") << class_name << ": properties not declared";
    }
    // The test folder's own classes are not part of the engine, but every
    // engine class is: a surface is one of them.
    EXPECT_GT(reference.methods.at("surface").size(), 40u);
}

}  // namespace
