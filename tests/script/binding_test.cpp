// The binding layer seen from scripts: converters and their messages, the
// function and method shapes, records, finalizers, rooting, constants.

#include <gtest/gtest.h>

#include <set>

#include "engine/script/binding_script.h"
#include "engine/script/script_host.h"
#include "engine/script/script_memory_script.h"
#include "temp_game_folder.h"

namespace {

// Raised and lowered by the constructor and destructor of ThingRecord. Tests set it to 0 first and
// expect 0 once the host is gone; a record deleted twice would make it negative.
int g_things_alive = 0;
// The records not yet deleted, so that a work can tell a freed record from a
// live one without a sanitizer.
std::set<const ScriptRecord*> g_live_things;

struct ThingRecord : ScriptRecord {
    explicit ThingRecord(int v) : ScriptRecord(kKindColor), value(v) {
        ++g_things_alive;
        g_live_things.insert(this);
    }
    ~ThingRecord() override {
        --g_things_alive;
        g_live_things.erase(this);
    }
    void Trace(JSTracer* tracer) override { JS::TraceEdge(tracer, &callback, "thing callback"); }
    size_t NativeBytes() const override { return claimed; }

    int value;
    size_t claimed = 0;  // native memory the thing says it owns (none is allocated)
    JS::Heap<JS::Value> callback;
};

bool ThingGet(ScriptCall& call) { return call.ReturnInt(call.Self<ThingRecord>().value); }

// Releases the record while this very call is still working on it. The deletion therefore waits
// until the outermost call holding the record returns, and calls made after the close are refused.
bool ThingClose(ScriptCall& call) {
    ReleaseScriptRecord(&call.This());
    return call.Done();
}

bool ThingStore(ScriptCall& call) {
    JS::RootedObject function(call.cx);
    // A failed conversion has already reported its error, so the function only passes false on.
    // The other functions here treat their converters the same way.
    if (!call.Function(0, &function)) return false;
    call.Self<ThingRecord>().callback = JS::ObjectValue(*function);
    return call.Done();
}

bool ThingCall(ScriptCall& call) {
    // Works on a rooted copy, so the function stays alive while it runs even if it stores another
    // callback in the thing or closes it.
    JS::RootedValue callback(call.cx, call.Self<ThingRecord>().callback);
    JS::RootedValue result(call.cx);
    if (!CallScriptValue(call.cx, callback, JS::HandleValueArray::empty(), &result)) return false;
    return call.ReturnValue(result);
}

bool ThingValue(ScriptCall& call) { return call.ReturnInt(call.Self<ThingRecord>().value); }

// The value of a record the work is about to use, or a failure when the
// record was already deleted.
bool LiveValue(ScriptCall& call, const ThingRecord* thing, int* value) {
    // Only the address is looked up, so the question can be asked about a record that is already
    // freed. The message matches none of the expected error texts: should the binding layer let a
    // call go on with a deleted record, the test comparing the texts fails.
    if (g_live_things.count(thing) == 0) return call.Fail("a deleted record was used");
    *value = thing->value;
    return true;
}

// Like close, but leaves a message that later calls report in place of the usual "called on
// invalid object".
bool ThingShut(ScriptCall& call) {
    ReleaseScriptRecord(&call.This(), "thing is shut!");
    return call.Done();
}

// The record's value plus an integer, a text's length, or both.
bool ThingUseInt(ScriptCall& call) {
    int n = 0, value = 0;
    // The order matters: the conversion may run a script's valueOf, which can close the thing, so
    // the record is looked at only afterwards. && stops at the first step that fails.
    return call.Int(0, &n) && LiveValue(call, &call.Self<ThingRecord>(), &value) && call.ReturnInt(value + n);
}

bool ThingUseString(ScriptCall& call) {
    std::string text;
    int value = 0;
    // The same order as in ThingUseInt, with toString as the script code that may close the thing.
    return call.String(0, &text) && LiveValue(call, &call.Self<ThingRecord>(), &value) &&
           call.ReturnInt(value + static_cast<int>(text.size()));
}

bool ThingUseBoth(ScriptCall& call) {
    int n = 0, value = 0;
    std::string text;
    // Both conversions come before the look at the record, so a close in either is noticed. A
    // thing of value 1 given 2 and 'abc' returns 1 + 2 + 3 = 6.
    return call.Int(0, &n) && call.String(1, &text) && LiveValue(call, &call.Self<ThingRecord>(), &value) &&
           call.ReturnInt(value + n + static_cast<int>(text.size()));
}

// The setter of the value property: the assigned value arrives as argument 0 and is converted like
// any other, so assigning '12' stores 12. Self is asked for only after the conversion, which may
// have closed the thing.
bool ThingSetValue(ScriptCall& call) {
    int value = 0;
    if (!call.Int(0, &value)) return false;
    call.Self<ThingRecord>().value = value;
    return call.Done();
}

// Says the thing owns that many MiB now.
bool ThingClaim(ScriptCall& call) {
    int mib = 0;
    if (!call.Int(0, &mib)) return false;
    call.Self<ThingRecord>().claimed = static_cast<size_t>(mib) << 20;
    RecountScriptRecordMemory(&call.This());
    return call.Done();
}

const ScriptMethod kThingMethods[] = {
    {"get", "vqThingGet", 0, ThingGet},
    {"close", "vqThingClose", 0, ThingClose},
    {"store", "vqThingStore", 1, ThingStore},
    {"call", "vqThingCall", 0, ThingCall},
    {"shut", "vqThingShut", 0, ThingShut},
    {"useInt", "vqThingUseInt", 1, ThingUseInt},
    {"useString", "vqThingUseString", 1, ThingUseString},
    {"useBoth", "vqThingUseBoth", 2, ThingUseBoth},
    {"claim", "vqThingClaim", 1, ThingClaim},
};
// Getter and setter share one name in messages, so a failed assignment is reported as vqThingValue
// too.
const ScriptProperty kThingProperties[] = {
    {"value", "vqThingValue", ThingValue, ThingSetValue},
};
// "Thing" is the type name shown in argument errors, as in "invalid Thing...".
const ScriptClass kThingClass("thing", kKindColor, kThingMethods, kThingProperties, "Thing", "Invalid thing object");

// MakeThing(value, mib): a thing owning mib MiB of native memory (0 when left out).
bool MakeThing(ScriptCall& call) {
    int value = 0, mib = 0;
    if (!call.Int(0, &value) || !call.OptionalInt(1, 0, &mib)) return false;
    auto* thing = new ThingRecord(value);
    thing->claimed = static_cast<size_t>(mib) << 20;
    return call.ReturnObject(kThingClass.New(call.cx, thing));
}

bool TakeThing(ScriptCall& call) {
    ThingRecord* thing = nullptr;
    if (!call.Record(0, kThingClass, &thing)) return false;
    return call.ReturnInt(thing->value);
}

// A thing's value plus an integer converted after the thing.
bool TakeThingAndInt(ScriptCall& call) {
    ThingRecord* thing = nullptr;
    int n = 0, value = 0;
    // The thing is converted first and its pointer held while the integer's valueOf runs, which
    // may close the thing. LiveValue then checks that very pointer.
    return call.Record(0, kThingClass, &thing) && call.Int(1, &n) && LiveValue(call, thing, &value) &&
           call.ReturnInt(value + n);
}

// The thing of holder.thing plus an integer converted afterwards. Only the
// call keeps the thing alive once the integer's valueOf deletes the property.
bool TakeThingFrom(ScriptCall& call) {
    JS::RootedObject holder(call.cx);
    // The Object converter lets null through, so null has to be refused here before the property
    // is read.
    if (!call.Object(0, &holder) || holder == nullptr) return call.Fail("no holder");
    JS::RootedValue value(call.cx);
    if (!JS_GetProperty(call.cx, holder, "thing", &value)) return false;
    // The value comes from a property and not from the argument list, so it is converted directly
    // instead of through call.Record.
    auto* thing = static_cast<ThingRecord*>(ArgToRecord(call.cx, value, {kKindColor}, "Invalid thing object"));
    if (thing == nullptr) return false;
    // Drops this function's own root. Left in place it would keep the object alive by itself, and
    // the test could not show that the call does so.
    value.setUndefined();
    int n = 0, thing_value = 0;
    return call.Int(1, &n) && LiveValue(call, thing, &thing_value) && call.ReturnInt(thing_value + n);
}

bool ThingsAlive(ScriptCall& call) { return call.ReturnInt(g_things_alive); }

// Calls its argument, then tells whether collection is allowed: a script
// function called by that script must leave it as this call set it.
bool CollectionAllowedAfterCall(ScriptCall& call) {
    JS::RootedObject function(call.cx);
    if (!call.Function(0, &function)) return false;
    JS::RootedValue callee(call.cx, JS::ObjectValue(*function)), result(call.cx);
    if (!CallScriptValue(call.cx, callee, JS::HandleValueArray::empty(), &result)) return false;
    return call.ReturnBool(call.host.collection_allowed);
}

// This and the Take functions after it, up to TakeFunction, convert argument 0 and hand the result
// back, so a script can compare what the converter made of its value.
bool TakeInt(ScriptCall& call) {
    int value = 0;
    return call.Int(0, &value) && call.ReturnInt(value);
}

bool TakeDouble(ScriptCall& call) {
    double value = 0;
    return call.Double(0, &value) && call.ReturnDouble(value);
}

bool TakeBool(ScriptCall& call) {
    bool value = false;
    return call.Bool(0, &value) && call.ReturnBool(value);
}

bool TakeString(ScriptCall& call) {
    std::string value;
    return call.String(0, &value) && call.ReturnString(value);
}

bool TakeObject(ScriptCall& call) {
    JS::RootedObject value(call.cx);
    return call.Object(0, &value) && call.ReturnObject(value);
}

bool TakeArray(ScriptCall& call) {
    JS::RootedObject value(call.cx);
    return call.Array(0, &value) && call.ReturnObject(value);
}

bool TakeFunction(ScriptCall& call) {
    JS::RootedObject value(call.cx);
    return call.Function(0, &value) && call.ReturnObject(value);
}

// Converts nothing and returns the number of arguments received. The least count of 2 in the table
// is checked before it runs, and extra arguments are counted: TakeTwo(1, 2, 3) returns 3.
bool TakeTwo(ScriptCall& call) { return call.ReturnInt(static_cast<int>(call.Count())); }

bool Nothing(ScriptCall& call) { return call.Done(); }

const ScriptFunction kFunctions[] = {
    {"MakeThing", 1, MakeThing},   {"TakeThing", 1, TakeThing},   {"TakeInt", 1, TakeInt},
    {"TakeDouble", 1, TakeDouble}, {"TakeBool", 1, TakeBool},     {"TakeString", 1, TakeString},
    {"TakeObject", 1, TakeObject}, {"TakeArray", 1, TakeArray},   {"TakeFunction", 1, TakeFunction},
    {"TakeTwo", 2, TakeTwo},       {"Nothing", 0, Nothing},       {"TakeThingAndInt", 2, TakeThingAndInt},
    {"TakeThingFrom", 2, TakeThingFrom}, {"ThingsAlive", 0, ThingsAlive},
    {"CollectionAllowedAfterCall", 1, CollectionAllowedAfterCall},
};
const ScriptModule kTestModule(kFunctions);

class BindingTest : public ::testing::Test {
protected:
    // Runs once, before the first test of the suite creates a host. The module is passed by
    // address, so it is a namespace-level constant that outlives the hosts of all tests.
    static void SetUpTestSuite() { RegisterScriptModule(&kTestModule); }

    // Runs script as test.js; "" when it ran to its end, else the error text.
    std::string Run(const std::string& script) {
        // A fresh host for each script, so globals of one case cannot reach the next. It is
        // destroyed on return, which finalizes the things left over; the error text is copied out
        // before that.
        ScriptHost host(&folder_.engine());
        EXPECT_TRUE(host.HasRuntime());
        return host.Evaluate(script, "test.js") ? std::string() : host.GetError();
    }

    TempGameFolder folder_;
};

// The start of every script error text for test.js; the message follows after an empty line.
std::string Heading(int line) { return "Script error in 'test.js', line: " + std::to_string(line) + "\n\n"; }

std::string ArgumentError(const char* name, const char* type, const char* shown) {
    return Heading(1) + name + " - Argument 0, invalid " + type + "...\n\"" + shown + "\"\n";
}

// Scripts check their own results and throw when one is wrong; the uncaught exception then becomes
// the error text and differs from the expected "".
struct Case {
    const char* script;
    std::string error;  // "" when the script must run to its end
};

TEST_F(BindingTest, ConvertersAcceptAndRejectAsDocumented) {
    // Some expected values need working out. Only the low byte of a character is kept, so 0x0141
    // becomes 0x41. An empty array converts to an empty string, so the message for TakeThing([])
    // shows nothing between its quotes. A valueOf that throws ends in the argument message, not in
    // the thrown value.
    const Case cases[] = {
        // Integers: anything the engine's integer conversion takes.
        {"if (TakeInt('12') !== 12 || TakeInt(3.9) !== 3 || TakeInt(true) !== 1 || TakeInt(undefined) !== 0) throw 1;",
         ""},
        {"TakeInt({valueOf: function() { throw 2; }})", ArgumentError("TakeInt", "integer", "[object Object]")},
        // Doubles: numbers only.
        {"if (TakeDouble(2) !== 2 || TakeDouble(0.5) !== 0.5) throw 1;", ""},
        {"TakeDouble('12')", ArgumentError("TakeDouble", "double", "12")},
        {"TakeDouble(true)", ArgumentError("TakeDouble", "double", "true")},
        // Booleans: anything but objects.
        {"if (TakeBool('') !== false || TakeBool(1) !== true || TakeBool(undefined) !== false) throw 1;", ""},
        {"TakeBool(null)", ArgumentError("TakeBool", "boolean", "null")},
        // Strings: everything, as 8-bit text.
        {"if (TakeString(12) !== '12' || TakeString('\\u0141') !== '\\u0041') throw 1;", ""},
        // Objects: null passes.
        {"if (TakeObject(null) !== null) throw 1;", ""},
        {"TakeObject(5)", ArgumentError("TakeObject", "Object", "5")},
        {"var a = [1]; if (TakeArray(a) !== a) throw 1;", ""},
        {"TakeArray({})", ArgumentError("TakeArray", "Array", "[object Object]")},
        {"TakeArray(3)", ArgumentError("TakeArray", "Array", "3")},
        {"var f = function() {}; if (TakeFunction(f) !== f) throw 1;", ""},
        {"TakeFunction(null)", ArgumentError("TakeFunction", "FunctionObject", "null")},
        {"TakeFunction({})", ArgumentError("TakeFunction", "FunctionObject", "[object Object]")},
        // Typed objects: only a record of their own kind.
        {"if (TakeThing(MakeThing(4)) !== 4) throw 1;", ""},
        {"TakeThing([])", ArgumentError("TakeThing", "Thing", "")},
        // Too few arguments: the count is checked first.
        {"TakeTwo(1)", Heading(1) + "TakeTwo called with less than 2 parameters\n"},
        {"if (TakeTwo(1, 2, 3) !== 3) throw 1;", ""},
    };
    for (const Case& test : cases) EXPECT_EQ(Run(test.script), test.error) << test.script;
}

TEST_F(BindingTest, ConverterMessageIsReportedBeforeTheArgumentMessage) {
    // Run returns only the last error, the argument message. The converter's own message appears
    // just on standard output, so the output is compared as a whole, which also fixes the order of
    // the two.
    testing::internal::CaptureStdout();
    Run("TakeFunction(null)");
    std::string printed = testing::internal::GetCapturedStdout();
    EXPECT_EQ(printed, Heading(1) + "Invalid function (parameter is not an object - or null)\n" +
                           ArgumentError("TakeFunction", "FunctionObject", "null"));
}

TEST_F(BindingTest, ReportedErrorsCannotBeCaught) {
    EXPECT_EQ(Run("try { TakeDouble('x'); } catch (e) {}\nthrow 'went on';"),
              ArgumentError("TakeDouble", "double", "x"));
}

TEST_F(BindingTest, MethodsCheckTheirObject) {
    // A method can be taken from its thing and called on something else, so the object is checked
    // on each call. A plain object, a closed thing and the prototype, which has no record of its
    // own, are refused with the same message.
    const Case cases[] = {
        {"var t = MakeThing(7); if (t.get() !== 7 || t.value !== 7) throw 1; t.value = 9; if (t.get() !== 9) throw 2;",
         ""},
        {"var t = MakeThing(7); t.get.call({});", Heading(1) + "vqThingGet called on invalid object\n"},
        {"var t = MakeThing(7); t.close(); t.get();", Heading(1) + "vqThingGet called on invalid object\n"},
        {"var t = MakeThing(7);\nt.store();", Heading(2) + "vqThingStore called with less than 1 parameters\n"},
        {"var t = MakeThing(7); t.value = '12'; if (t.get() !== 12) throw 1;", ""},
        {"var t = MakeThing(7); t.value = {valueOf: function() { throw 2; }};",
         Heading(1) + "vqThingValue - Argument 0, invalid integer...\n\"[object Object]\"\n"},
        {"Object.getPrototypeOf(MakeThing(1)).get()", Heading(1) + "vqThingGet called on invalid object\n"},
    };
    for (const Case& test : cases) EXPECT_EQ(Run(test.script), test.error) << test.script;
}

// Script run by a conversion closes the object the call works on: the call
// fails with the object's message instead of working on a deleted record,
// and the record is deleted only when the outermost call holding it
// returns.
TEST_F(BindingTest, AConversionThatClosesTheObjectFailsTheCallBeforeItsWork) {
    const std::string invalid = "vqThingUseInt called on invalid object\n";
    const Case cases[] = {
        {"var t = MakeThing(1); t.useInt({valueOf: function() { t.close(); return 1; }});", Heading(1) + invalid},
        {"var t = MakeThing(1); t.useString({toString: function() { t.close(); return 'x'; }});",
         Heading(1) + "vqThingUseString called on invalid object\n"},
        {"var t = MakeThing(1); t.useBoth(1, {toString: function() { t.close(); return 'x'; }});",
         Heading(1) + "vqThingUseBoth called on invalid object\n"},
        {"var t = MakeThing(1); t.value = {valueOf: function() { t.close(); return 2; }};",
         Heading(1) + "vqThingValue called on invalid object\n"},
        // A close that leaves a message: it is reported instead, also by
        // later calls, after their argument count check.
        {"var t = MakeThing(1); t.useInt({valueOf: function() { t.shut(); return 1; }});",
         Heading(1) + "thing is shut!\n"},
        {"var t = MakeThing(1); t.shut(); t.get();", Heading(1) + "thing is shut!\n"},
        {"var t = MakeThing(1); t.shut(); t.useInt();",
         Heading(1) + "vqThingUseInt called with less than 1 parameters\n"},
        // Closed inside a nested call on the same object: the nested call
        // returns, the outer one still fails.
        {"var t = MakeThing(1);\n"
         "t.useInt({valueOf: function() { t.useString({toString: function() { t.close(); return ''; }}); }});",
         Heading(2) + "vqThingUseInt - Argument 0, invalid integer...\n\"[object Object]\"\n"},
        // An argument closed by a later argument's conversion.
        {"var t = MakeThing(1); TakeThingAndInt(t, {valueOf: function() { t.close(); return 1; }});",
         ArgumentError("TakeThingAndInt", "Thing", "[object Object]")},
        // Nothing closed: the work runs.
        {"var t = MakeThing(1); if (t.useBoth({valueOf: function() { return 2; }}, 'abc') !== 6) throw 1;", ""},
    };
    for (const Case& test : cases) {
        g_things_alive = 0;
        // Run destroys its host before it returns, so the count below covers closed records as
        // well as those finalized with the host.
        EXPECT_EQ(Run(test.script), test.error) << test.script;
        EXPECT_EQ(g_things_alive, 0) << test.script;
    }
}

// close is itself a call on the object: when it returns, the outer call
// still holds the record.
TEST_F(BindingTest, AClosedRecordIsDeletedWhenTheOutermostCallHoldingItReturns) {
    g_things_alive = 0;
    // Uses one host for two scripts instead of Run: the second reads the global "during" set by
    // the first and counts the things after the failed call has returned.
    ScriptHost host(&folder_.engine());
    // The value of during must be 1, since close has returned but useInt still holds the record.
    // Once useInt has failed the count must be 0, without any collection.
    EXPECT_FALSE(host.Evaluate("var t = MakeThing(1), during = -1;\n"
                               "t.useInt({valueOf: function() { t.close(); during = ThingsAlive(); return 1; }});\n",
                               "test.js"));
    EXPECT_EQ(host.GetError(), Heading(2) + "vqThingUseInt called on invalid object\n");
    EXPECT_TRUE(host.Evaluate("if (during !== 1 || ThingsAlive() !== 0) throw during + ' ' + ThingsAlive();",
                              "check.js"))
        << host.GetError();
}

// A collection run by a conversion while a call holds a record whose object
// nothing else reaches: the object stays until the call returns.
TEST_F(BindingTest, ARecordHeldByACallOutlivesACollectionDuringIt) {
    g_things_alive = 0;
    // The sum is 3 + 4 = 7. A count of 1 taken right after the collection shows that the call
    // alone kept the thing; the second collection, after the call, must then free it, or the
    // script throws 'kept'.
    EXPECT_EQ(Run("var holder = {thing: MakeThing(3)}, during = -1;\n"
                  "var sum = TakeThingFrom(holder, {valueOf: function() {\n"
                  "  delete holder.thing; GarbageCollect(); during = ThingsAlive(); return 4;\n"
                  "}});\n"
                  "if (sum !== 7 || during !== 1) throw sum + ' ' + during;\n"
                  "GarbageCollect();\n"
                  "if (ThingsAlive() !== 0) throw 'kept';\n"),
              "");
    EXPECT_EQ(g_things_alive, 0);
}

TEST_F(BindingTest, FinalizersFreeRecordsAndStoredCallbacksStayAlive) {
    g_things_alive = 0;
    // The stored function is reachable only through the record of keep, so calling it after the
    // collection tests ThingRecord::Trace. The 20000 things made in the loop are garbage at once
    // and give the finalizers work.
    EXPECT_EQ(Run("var keep = MakeThing(1);\n"
                  "keep.store(function() { return 'called'; });\n"
                  "for (var i = 0; i < 20000; ++i) MakeThing(i);\n"
                  "GarbageCollect();\n"
                  "if (keep.call() !== 'called') throw 'lost';\n"),
              "");
    EXPECT_EQ(g_things_alive, 0);  // the host's destruction finalized the rest
}

// Garbage objects are small, but what their records own outside the
// collected heap makes the collector run: things owning 8 MiB each do not
// pile up, whether they owned it from the start or claimed it later.
TEST_F(BindingTest, NativeMemoryOfRecordsMakesTheCollectorRun) {
    g_things_alive = 0;
    EXPECT_EQ(Run("var most = 0;\n"
                  "for (var i = 0; i < 300; ++i) { MakeThing(i, 8); most = Math.max(most, ThingsAlive()); }\n"
                  "if (most > 60) throw 'made owning: ' + most;\n"
                  "most = 0;\n"
                  "for (var i = 0; i < 300; ++i) { MakeThing(i).claim(8); most = Math.max(most, ThingsAlive()); }\n"
                  "if (most > 60) throw 'claimed later: ' + most;\n"),
              "");
}

// A closed record takes its native memory off the collector's count although
// its object lives on: closed things that owned 300 MiB between them start
// no collection.
TEST_F(BindingTest, ClosedRecordsTakeTheirNativeMemoryOffTheCount) {
    ScriptHost host(&folder_.engine());
    JSContext* cx = host.GetState()->cx;
    JS_GC(cx);
    const uint32_t collections = JS_GetGCParameter(cx, JSGC_MAJOR_GC_NUMBER);
    EXPECT_TRUE(host.Evaluate("var kept = [];\n"
                              "for (var i = 0; i < 300; ++i) { var t = MakeThing(i, 1); t.close(); kept.push(t); }\n",
                              "test.js"))
        << host.GetError();
    EXPECT_EQ(JS_GetGCParameter(cx, JSGC_MAJOR_GC_NUMBER), collections);
}

TEST_F(BindingTest, AScriptFunctionGivesTheCollectionFlagBackAsItFoundIt) {
    ScriptHost host(&folder_.engine());
    EXPECT_TRUE(host.Evaluate("if (CollectionAllowedAfterCall(function () { Nothing(); }) !== false) throw 'nested';\n"
                              "if (CollectionAllowedAfterCall(function () {}) !== false) throw 'plain';\n",
                              "test.js"))
        << host.GetError();
    EXPECT_TRUE(host.GetState()->collection_allowed);
}

// Lines typed into the developer console: values as a console shows them;
// an error is reported without ending the game; Exit still ends it.
TEST_F(BindingTest, ConsoleLinesRunInTheGlobalScopeWithoutEndingTheGame) {
    ScriptHost host(&folder_.engine());
    ASSERT_TRUE(host.Evaluate("var x = 2;", "test.js"));
    struct Line {
        const char* text;
        bool ok;
        std::string result;
    };
    const Line lines[] = {
        {"x * 3", true, "6"},
        {"'text'", true, "\"text\""},
        {"[x, {y: x}]", true, "[2, {y: 2}]"},
        {"x +", false, "Script error in 'console', line: 1\n\nSyntaxError: expected expression, got end of script"},
        {"TakeDouble('z')", false, "Script error in 'console', line: 1\n\nTakeDouble - Argument 0, invalid double...\n\"z\""},
    };
    for (const Line& line : lines) {
        std::string result;
        EXPECT_EQ(host.EvaluateConsoleLine(line.text, &result), line.ok) << line.text;
        EXPECT_EQ(result.substr(0, line.result.size()), line.result) << line.text;
        EXPECT_FALSE(host.IsEnded()) << line.text;
    }
    std::string result;
    EXPECT_FALSE(host.EvaluateConsoleLine("Exit()", &result));
    EXPECT_TRUE(host.IsEnded());
}

// What scripts hold counts the data of typed arrays, whether they keep it
// themselves or share one buffer, and the shared buffer once.
TEST_F(BindingTest, ScriptMemoryCountsTypedArraysAndTheirBuffersOnce) {
    ScriptHost host(&folder_.engine());
    JSContext* cx = host.GetState()->cx;
    constexpr size_t kMiB = 1 << 20;
    JS_GC(cx);
    const size_t before = MeasureScriptMemory(cx, true);
    ASSERT_TRUE(host.Evaluate("var own = new Float64Array(2 * 1024 * 1024);", "test.js"));  // 16 MiB
    const size_t with_own = MeasureScriptMemory(cx, true);
    EXPECT_GE(with_own - before, 16 * kMiB);
    EXPECT_LT(with_own - before, 18 * kMiB);
    ASSERT_TRUE(host.Evaluate("var buffer = new ArrayBuffer(16 * 1024 * 1024);\n"
                              "var views = [new Uint8Array(buffer), new Float32Array(buffer), new DataView(buffer)];",
                              "test.js"));
    const size_t with_shared = MeasureScriptMemory(cx, true);
    EXPECT_GE(with_shared - with_own, 16 * kMiB);
    EXPECT_LT(with_shared - with_own, 18 * kMiB);
}

TEST_F(BindingTest, ConstantsAreReadOnlyPermanentAndHidden) {
    // In code that is not strict, assigning to or deleting a read-only permanent property fails
    // silently, so the script reads EDGE_LEFT again. The pattern takes names in capitals only,
    // which leaves out the built-in NaN and Infinity. Adding or removing such a constant changes
    // the count of 169.
    EXPECT_EQ(Run("if (EDGE_LEFT !== 7 || KEY_ENTER !== 70 || KEY_NUM_9 !== 90 || PLAYER_KEY_Y !== 12 ||\n"
                  "    COMMAND_MOVE_WEST !== 13 || SCRIPT_ON_LEAVE_MAP_WEST !== 5 || JOYSTICK_MAX_AXIS !== 5) throw 1;\n"
                  "EDGE_LEFT = 3; delete EDGE_LEFT; if (EDGE_LEFT !== 7) throw 2;\n"
                  "for (var name in this) if (name === 'BLEND') throw 3;\n"
                  "var count = 0, names = Object.getOwnPropertyNames(this);\n"
                  "for (var i = 0; i < names.length; ++i) {\n"
                  "  var d = Object.getOwnPropertyDescriptor(this, names[i]);\n"
                  "  if (/^[A-Z][A-Z0-9_]*$/.test(names[i]) && typeof d.value === 'number' &&\n"
                  "      !d.writable && !d.enumerable && !d.configurable) ++count;\n"
                  "}\n"
                  "if (count !== 169) throw 'constants: ' + count;\n"),
              "");
}

TEST_F(BindingTest, ErrorTextsNameFileLineAndSourceLine) {
    const Case cases[] = {
        {"\n\nundefinedFunction();", Heading(3) + "ReferenceError: undefinedFunction is not defined\n"},
        {"var a = 1;\nvar = 2;", Heading(2) + "SyntaxError: missing variable name\nvar = 2;\n"},
        {"throw 'plain';", Heading(1) + "uncaught exception: plain\n"},
    };
    for (const Case& test : cases) EXPECT_EQ(Run(test.script), test.error) << test.script;

    ScriptHost host(&folder_.engine());
    // A null file name is shown as '(no filename)'. Nothing accepts its two extra arguments, so
    // the error comes from TakeTwo.
    EXPECT_FALSE(host.Evaluate("Nothing(1, 2); TakeTwo();", nullptr));
    EXPECT_EQ(host.GetError(), "Script error in '(no filename)', line: 1\n\nTakeTwo called with less than 2 parameters\n");
}

TEST_F(BindingTest, CompiledScriptsRunAndReportLikeEvaluations) {
    ScriptHost host(&folder_.engine());
    // Counts its own runs in a global: ran is undefined at first and becomes 1, then 2 on the
    // second run. The check below sees the 2, so compiled and evaluated scripts share one global
    // object.
    ScriptHandle* ok = host.CompileScript("var ran = (typeof ran === 'number') ? ran + 1 : 1;");
    ASSERT_NE(ok, nullptr);
    // Starts as true so that the false expected below must have been written by ExecuteScript.
    bool ended = true;
    EXPECT_TRUE(host.ExecuteScript(ok, &ended));
    EXPECT_FALSE(ended);
    EXPECT_TRUE(host.ExecuteScript(ok, &ended));
    EXPECT_TRUE(host.Evaluate("if (ran !== 2) throw 1;", "check.js"));

    // Exit stops the script at once, so the throw is not reached. ExecuteScript still returns
    // true, and only ended tells this from a script that ran to its end.
    ScriptHandle* exits = host.CompileScript("Exit(); throw 'not reached';");
    EXPECT_TRUE(host.ExecuteScript(exits, &ended));  // stopped without an error
    EXPECT_TRUE(ended);

    ScriptHandle* fails = host.CompileScript("TakeDouble('x');");
    // The host stays usable after an Exit: the next script runs and reports its error as usual,
    // without a file name, since none is given when compiling.
    EXPECT_FALSE(host.ExecuteScript(fails, &ended));
    EXPECT_EQ(host.GetError(), "Script error in '(no filename)', line: 1\n\n"
                               "TakeDouble - Argument 0, invalid double...\n\"x\"\n");

    // A syntax error is found when compiling: there is no handle to execute or release, and the
    // reason is in GetError.
    EXPECT_EQ(host.CompileScript("var = ;"), nullptr);
    EXPECT_NE(host.GetError().find("SyntaxError"), std::string::npos);

    // Handles belong to the caller and are released here while the host still exists, also those
    // whose scripts exited or failed.
    for (ScriptHandle* handle : {ok, exits, fails}) ReleaseScript(handle);
}

}  // namespace
