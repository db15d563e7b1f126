// The script reference (docs/reference.md of the engine directory, written
// at build time) lists every function a real game's global object has that a
// plain JavaScript global does not, and nothing else; and for every object
// class, exactly the methods and properties its prototype has.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>

#include <jsfriendapi.h>

#include "engine/script/binding_script.h"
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
    // The test folder's own classes are not part of the engine, but every
    // engine class is: a surface is one of them.
    EXPECT_GT(reference.methods.at("surface").size(), 40u);
}

}  // namespace
