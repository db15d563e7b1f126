// The binding layer every script function and script object is written with.
//
// A global script function is a table row plus its work:
//
//     static bool SetThing(ScriptCall& call) {
//         int value;
//         std::string name;
//         if (!call.Int(0, &value) || !call.String(1, &name)) return false;
//         if (!DoTheWork(name, value)) return call.Fail("SetThing() failed: '%s'", name.c_str());
//         return call.ReturnBool(true);
//     }
//     static const ScriptFunction kFunctions[] = {
//         // name, minimum argument count, work, declared arity, typed description
//         {"SetThing", 2, SetThing, kMinimumArity,
//          "(name: string, value: number): boolean - Sets a thing; true. Fails with \"SetThing() failed: '...'\"."},
//     };
//     static const ScriptModule kThingModule(kFunctions);
//     void RegisterThingScript() { RegisterScriptModule(&kThingModule); }
//
// The shared trampoline around the work clears the host's collection-allowed
// flag (and sets it again on every way out), reports "%s called with less
// than %s parameters" when too few arguments came, and hands over a
// ScriptCall. Its converters (call.Int, call.String, call.Record ...) report
// the converter's own message and then "%s - Argument %d, invalid %s...\n\"%s\""
// and return false; the work then simply returns false. call.Fail reports the
// work's own message. call.ReturnX sets the result and returns success unless
// the ended flag is set. Returning false without a report (call.Stop) stops
// the running script silently, as Exit does.
//
// A script object kind is a record type, a class and its method table:
//
//     struct LogRecord : ScriptRecord {
//         LogRecord() : ScriptRecord(kKindLog) {}
//         ~LogRecord() override { ... }          // the finalizer's work
//         CLog* log = nullptr;
//     };
//     static bool LogWrite(ScriptCall& call) {
//         std::string text;
//         if (!call.String(0, &text)) return false;
//         call.Self<LogRecord>().log->Write(text);
//         return call.Done();
//     }
//     static bool LogClose(ScriptCall& call) {
//         ReleaseScriptRecord(&call.This());      // later calls: invalid object
//         return call.Done();
//     }
//     static const ScriptMethod kLogMethods[] = {
//         // name, internal name, minimum, work, typed description
//         {"write", "vqLogWrite", 1, LogWrite, "(text: string): void - Writes a line."},
//         {"close", "vqLogClose", 0, LogClose, "(): void - Closes the log."},
//     };
//     const ScriptClass kLogClass("log", kKindLog, kLogMethods);
//     ...
//     JSObject* object = kLogClass.New(call.cx, new LogRecord());
//
// Methods check their object first ("%s called on invalid object" with the
// internal name) and then follow the function shape. The record is the
// object's private data; its destructor runs when the object is finalized
// (always on the main thread, never calling back into scripts) and when a
// close method calls ReleaseScriptRecord. Methods and accessors live on one
// prototype per class, made once in each game run.
//
// Records and re-entrant scripts. Converting an argument can run script
// (valueOf, toString), and that script can close the very object the method
// runs on, or an object passed as an argument. The layer makes this safe for
// every class, so a binding needs nothing of its own:
// - A call holds the record of the object it runs on, and every record that
//   call.Record or ArgToRecord hands it, until it returns. A record is never
//   deleted while a call holds it: ReleaseScriptRecord during such a call
//   only marks it released (nothing finds it any more), and the delete
//   happens when the outermost call holding it returns. The objects behind
//   held records stay alive for the call, so finalization waits as well.
// - After every conversion (call.Int, call.String, call.Object ...) the call
//   checks its records again. One released meanwhile fails the call before
//   the work goes on: the object the method runs on with the closed message
//   given to ReleaseScriptRecord ("rawfile is closed!"), else "%s called on
//   invalid object"; an argument with its class's invalid message.
// Rules for bindings: take records through call.Self, call.Record and
// ArgToRecord (ScriptClass::RecordOf and GetScriptRecord hold nothing: use
// what they give at once, before any script can run); end a native resource
// early only with ReleaseScriptRecord (never free what a record owns inside
// a method: a record's resources go with the record); and a work that runs
// script in another way (reading a property, calling a callback,
// ConvertToInt on a value of its own) calls call.StillValid() before it uses
// its records again.
//
// The game run's state is call.host (GetHostState(cx) elsewhere): its engine
// services (call.host.engine), the ended flag, and the frame limiter whose
// call.host.frame.ShouldRender() tells the screen drawing functions whether
// the current frame is drawn at all.
//
// Rooting: a record that keeps script values holds them as JS::Heap<> members
// and marks them in Trace(); the object keeps them alive and cycles through
// it are collected. Native structures outside objects keep values in a
// ScriptRoot (a persistent root) for as long as they hold them.
#pragma once

#include <jsapi.h>
#include <js/Array.h>
#include <js/CallAndConstruct.h>
#include <js/Conversions.h>
#include <js/Object.h>
#include <js/PropertyAndElement.h>

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "engine/script/host_state_script.h"
#include "engine/script/script_kinds.h"

// --- Native records -----------------------------------------------------------

struct ScriptRecord {
    explicit ScriptRecord(uint32_t kind_tag) : tag(kind_tag) {}
    virtual ~ScriptRecord() = default;
    ScriptRecord(const ScriptRecord&) = delete;
    ScriptRecord& operator=(const ScriptRecord&) = delete;

    // Marks the script values the record keeps (JS::TraceEdge on each
    // JS::Heap member). Called during collections.
    virtual void Trace(JSTracer*) {}

    // The memory the record owns outside the collected heap (pixels,
    // samples). The collector is told of it while the object holds the
    // record: it sees only the small object otherwise, and garbage holding
    // large natives would pile up between its rare collections. Asked when
    // the object is made and by RecountScriptRecordMemory.
    virtual size_t NativeBytes() const { return 0; }

    const uint32_t tag;

private:
    friend struct ScriptRecordUses;
    // What the collector was told the object holds (NativeBytes at the last
    // count).
    size_t counted_bytes_ = 0;
    // Calls in progress that hold the record (see the header comment).
    unsigned uses_ = 0;
    // Released by its object while calls held it; deleted when the last of
    // them returns.
    bool released_ = false;
};

// A script value kept alive by native code until the root is destroyed or
// reset. Must be gone before the game run's host is destroyed.
using ScriptRoot = JS::PersistentRooted<JS::Value>;

// --- Errors -----------------------------------------------------------------

// Reports a message through the host's error reporter, naming the script file
// and line of the calling script: sets the error text and the ended flag and
// prints the text. printf-style.
void ReportError(JSContext* cx, const char* format, ...) __attribute__((format(printf, 2, 3)));
void ReportErrorText(JSContext* cx, const std::string& message);

// Takes the exception a failed engine call left pending (an uncaught throw, a
// syntax error) and reports it. False when nothing was pending.
bool ReportPendingException(JSContext* cx);

// --- Strings ----------------------------------------------------------------

// Script text is 8-bit: each character's low byte.
std::string ScriptStringToBytes(JSContext* cx, JSString* string);
// Each byte becomes one character.
JSString* NewScriptString(JSContext* cx, const std::string& bytes);

// --- Argument converters ----------------------------------------------------
// Each reports its message on failure (setting the ended flag) and returns
// its fallback. A caller tests the ended flag right after each conversion;
// code written with ScriptCall does not need to.

int ArgToInt(JSContext* cx, JS::HandleValue value);            // "Invalid integer." -> 0
double ArgToDouble(JSContext* cx, JS::HandleValue value);      // "Invalid double." -> 0
bool ArgToBool(JSContext* cx, JS::HandleValue value);          // "Invalid boolean (parameter is an object)" -> false
std::string ArgToString(JSContext* cx, JS::HandleValue value); // never fails -> ""
JSObject* ArgToObject(JSContext* cx, JS::HandleValue value);   // null passes as null
JSObject* ArgToArray(JSContext* cx, JS::HandleValue value);
JSObject* ArgToFunction(JSContext* cx, JS::HandleValue value);

// The same conversions reporting whether they succeeded.
bool ConvertToInt(JSContext* cx, JS::HandleValue value, int* out);
bool ConvertToDouble(JSContext* cx, JS::HandleValue value, double* out);
bool ConvertToBool(JSContext* cx, JS::HandleValue value, bool* out);
bool ConvertToString(JSContext* cx, JS::HandleValue value, std::string* out);
bool ConvertToObject(JSContext* cx, JS::HandleValue value, JS::MutableHandleObject out);
bool ConvertToArray(JSContext* cx, JS::HandleValue value, JS::MutableHandleObject out);
bool ConvertToFunction(JSContext* cx, JS::HandleValue value, JS::MutableHandleObject out);

// The typed object converters' core: a non-null, non-array object whose
// record carries one of the tags. Otherwise reports invalid_message (or
// magic_message, when given, for an object with a record of another kind)
// and returns nullptr. Inside a script function the record is held by its
// call until the call returns (see the header comment).
ScriptRecord* ArgToRecord(JSContext* cx, JS::HandleValue value, std::initializer_list<uint32_t> tags,
                          const char* invalid_message, const char* magic_message = nullptr);

// --- Function and method shapes -----------------------------------------------

class ScriptClass;

class ScriptCall {
public:
    ScriptCall(JSContext* context, const JS::CallArgs& call_args, const char* function_name,
               ScriptHostState& host_state)
        : cx(context), args(call_args), name(function_name), host(host_state), outer_(host_state.current_call),
          first_held_(host_state.held_records.size()) {
        host.current_call = this;
    }
    // Gives back the records the call holds; a record released meanwhile is
    // deleted here when no outer call holds it too.
    ~ScriptCall() {
        host.current_call = outer_;
        if (host.held_records.size() > first_held_) GiveBackHeld();
    }
    ScriptCall(const ScriptCall&) = delete;
    ScriptCall& operator=(const ScriptCall&) = delete;

    JSContext* const cx;
    const JS::CallArgs& args;
    const char* const name;  // as messages show it
    ScriptHostState& host;

    unsigned Count() const { return args.length(); }
    JS::HandleValue Arg(unsigned index) const { return args.get(index); }

    // Argument i converted; false after reporting the converter's message and
    // "%s - Argument %d, invalid %s...\n\"%s\"" with the type word. Each
    // also checks the call's records again (StillValid), since a conversion
    // may have run script.
    bool Int(unsigned index, int* out);
    bool Double(unsigned index, double* out);
    bool Bool(unsigned index, bool* out);
    bool String(unsigned index, std::string* out);
    bool Object(unsigned index, JS::MutableHandleObject out);
    bool Array(unsigned index, JS::MutableHandleObject out);
    bool Function(unsigned index, JS::MutableHandleObject out);
    // An optional integer argument: fallback when it was not passed.
    bool OptionalInt(unsigned index, int fallback, int* out) {
        *out = fallback;
        return Count() <= index || Int(index, out);
    }
    // The record of a script object of cls's kind (cls's invalid message and
    // type word), held by the call until it returns.
    template <class R>
    bool Record(unsigned index, const ScriptClass& cls, R** out);
    // For converters written outside this file: reports the argument message.
    bool ArgumentError(unsigned index, const char* type_word);

    // False after reporting, when a record the call holds was released since
    // it was taken (script run by a conversion closed its object). The
    // converters call it; a work that runs script in another way calls it
    // before it uses its records again.
    bool StillValid();

    // The record of the object a method was called on. It stays valid memory
    // until the call returns, whatever script runs meanwhile.
    template <class R>
    R& Self() const { return *static_cast<R*>(self_); }
    JSObject& This() const { return args.thisv().toObject(); }

    // Results: set the value, then success unless the ended flag is set.
    bool ReturnInt(int value);
    bool ReturnDouble(double value);
    bool ReturnNumber(double value);  // an integer when it is one, else a double
    bool ReturnBool(bool value);
    bool ReturnString(const std::string& bytes);
    bool ReturnValue(JS::HandleValue value);
    bool ReturnObject(JSObject* object);  // nullptr gives null
    bool ReturnNull();
    bool Done() const { return !host.ended; }

    // Reports the work's own message; returns false.
    bool Fail(const char* format, ...) __attribute__((format(printf, 2, 3)));
    bool FailText(const std::string& message);
    // Stops the running script without a message.
    bool Stop() { return false; }

    // Holds a record until the call returns (see the header comment); false,
    // after reporting, when it cannot (out of memory). Used by the
    // trampolines and ArgToRecord.
    bool Hold(const HeldScriptRecord& held);
    void SetSelf(ScriptRecord* record) { self_ = record; }

private:
    void GiveBackHeld();

    ScriptRecord* self_ = nullptr;
    ScriptCall* outer_;        // the call this one runs inside, if any
    size_t first_held_;        // this call's first entry of host.held_records
};

using ScriptWork = bool (*)(ScriptCall& call);

// The declared arity of a function that declares its minimum count.
constexpr int kMinimumArity = -1;

// The description at the end of a function or method row is its typed
// signature and what the script reference (docs/reference.md) and the
// TypeScript declarations (docs/talvek.d.ts), both written at build time,
// show for it:
//     "(name: type, name?: type, ...rest: type[]): result - Sentence."
// Parameter names are identifiers; "?" marks an argument that may be left
// out. Types are TypeScript types over the declarations' names (number,
// string, boolean, Color, Surface, Key, ...). The sentence says what the
// call does, its result, the range of every clamped value and what makes it
// fail with which message. For example
//     {"Rectangle", 5, Rectangle, kMinimumArity,
//      "(x: number, y: number, w: number, h: number, color: Color): void - Fills a rectangle."}
//     {"blit", "vqImageBlit", 2, ImageBlit, "(x: number, y: number, mode?: BlendMode): void - Draws the image."}
// A property's description is its type and a sentence: "number - The width in pixels."
struct ScriptFunction {
    const char* name;      // PascalCase, as scripts call it
    unsigned min_args;
    ScriptWork work;
    // The function's length as scripts see it, where it differs from
    // min_args (a few map engine functions declare another count).
    int declared_arity = kMinimumArity;
    const char* description = nullptr;
};

struct ScriptMethod {
    const char* name;           // camelCase, as scripts call it
    const char* internal_name;  // "vqKindMethod", as messages show it
    unsigned min_args;
    ScriptWork work;
    const char* description = nullptr;
};

// An accessor property of a script object; the setter receives the new
// value as argument 0. A null setter makes the property read-only.
struct ScriptProperty {
    const char* name;
    const char* internal_name;
    ScriptWork get;
    ScriptWork set;
    const char* description = nullptr;  // "type - Sentence."
};

struct ScriptConstant {
    const char* name;
    int value;
};

// --- Object classes -------------------------------------------------------------

class ScriptClass {
public:
    // type_word and invalid_message are what call.Record reports for this
    // kind ("Surface", "Invalid surface object").
    ScriptClass(const char* class_name, uint32_t kind_tag, const ScriptMethod* methods, size_t method_count,
                const ScriptProperty* properties = nullptr, size_t property_count = 0,
                const char* type_word = nullptr, const char* invalid_message = nullptr);
    template <size_t N>
    ScriptClass(const char* class_name, uint32_t kind_tag, const ScriptMethod (&methods)[N],
                const char* type_word = nullptr, const char* invalid_message = nullptr)
        : ScriptClass(class_name, kind_tag, methods, N, nullptr, 0, type_word, invalid_message) {}
    template <size_t N, size_t P>
    ScriptClass(const char* class_name, uint32_t kind_tag, const ScriptMethod (&methods)[N],
                const ScriptProperty (&properties)[P], const char* type_word = nullptr,
                const char* invalid_message = nullptr)
        : ScriptClass(class_name, kind_tag, methods, N, properties, P, type_word, invalid_message) {}

    // A new object of this class owning record (freed if the object cannot
    // be made). nullptr when out of memory, with nothing reported.
    JSObject* New(JSContext* cx, ScriptRecord* record) const;

    // The record of an object of this class and kind, else nullptr.
    ScriptRecord* RecordOf(JSObject* object) const;

    uint32_t tag() const { return tag_; }
    const char* name() const { return js_class_.name; }
    const char* type_word() const { return type_word_; }
    const char* invalid_message() const { return invalid_message_; }
    const JSClass* js_class() const { return &js_class_; }

    // The prototype holding the methods and accessors, made once per host.
    JSObject* Prototype(JSContext* cx) const;

    // The tables the class was made with (for the script reference).
    const ScriptMethod* methods() const { return methods_; }
    size_t method_count() const { return method_count_; }
    const ScriptProperty* properties() const { return properties_; }
    size_t property_count() const { return property_count_; }

private:
    JSClass js_class_;
    uint32_t tag_;
    const ScriptMethod* methods_;
    size_t method_count_;
    const ScriptProperty* properties_;
    size_t property_count_;
    const char* type_word_;
    const char* invalid_message_;
    static constexpr size_t kUnnumbered = static_cast<size_t>(-1);
    mutable size_t number_ = kUnnumbered;
};

// Every class made so far, in the order of construction. Classes are
// namespace-scope constants, made before main, so that this list (and the
// script reference written from it) holds them all; a class made on first
// use would be missing.
const std::vector<const ScriptClass*>& GetScriptClasses();

// Kinds whose objects intercept property access (the indices of byte arrays)
// are proxies over an object of their ScriptClass. A proxy handler of this
// family stands for its target wherever a record is looked up, so methods,
// converters and ReleaseScriptRecord work on such proxies unchanged.
extern const char kScriptRecordProxyFamily;

// The record of any object made by a ScriptClass, else nullptr (also once
// it was released).
ScriptRecord* GetScriptRecord(JSObject* object);
// Leaves the object without its record, so that later method calls report
// closed_message when one is given ("rawfile is closed!", after their
// argument count check), else "%s called on invalid object" (close methods).
// The record is deleted now, or when the last call holding it returns.
void ReleaseScriptRecord(JSObject* object, const char* closed_message = nullptr);
// Tells the collector the record's NativeBytes again, after a method changed
// how much its native owns (a surface resized).
void RecountScriptRecordMemory(JSObject* object);

// ArgToRecord for call.Record: the held record also knows its argument index
// and type word.
ScriptRecord* ArgToHeldRecord(JSContext* cx, JS::HandleValue value, std::initializer_list<uint32_t> tags,
                              const char* invalid_message, const char* magic_message, int index,
                              const char* type_word);

template <class R>
bool ScriptCall::Record(unsigned index, const ScriptClass& cls, R** out) {
    ScriptRecord* record = ArgToHeldRecord(cx, Arg(index), {cls.tag()}, cls.invalid_message(), nullptr,
                                           static_cast<int>(index), cls.type_word());
    if (record == nullptr) return ArgumentError(index, cls.type_word());
    *out = static_cast<R*>(record);
    return true;
}

// --- Modules ----------------------------------------------------------------------

// The global functions and constants of one part of the program.
struct ScriptModule {
    template <size_t N>
    constexpr explicit ScriptModule(const ScriptFunction (&function_table)[N])
        : functions(function_table), function_count(N) {}
    template <size_t C>
    constexpr explicit ScriptModule(const ScriptConstant (&constant_table)[C])
        : constants(constant_table), constant_count(C) {}
    template <size_t N, size_t C>
    constexpr ScriptModule(const ScriptFunction (&function_table)[N], const ScriptConstant (&constant_table)[C])
        : functions(function_table), function_count(N), constants(constant_table), constant_count(C) {}

    const ScriptFunction* functions = nullptr;
    size_t function_count = 0;
    const ScriptConstant* constants = nullptr;
    size_t constant_count = 0;
};

// Adds a module to every host created from now on (call at start-up, before
// the first game runs). Registering the same module twice adds it once.
void RegisterScriptModule(const ScriptModule* module);
const std::vector<const ScriptModule*>& GetRegisteredScriptModules();

// Defines the module's functions and read-only, permanent, non-enumerable
// constants on a global object.
bool DefineScriptModule(JSContext* cx, JS::HandleObject global, const ScriptModule& module);

// --- Helpers for building result objects --------------------------------------------

// Defines a string property (8-bit text) with the given JSPROP_ attributes.
bool DefineStringProperty(JSContext* cx, JS::HandleObject object, const char* name, const std::string& value,
                          unsigned attributes);

// Calls a script function with arguments; a throw is reported like any
// script error. False when the call failed.
bool CallScriptValue(JSContext* cx, JS::HandleValue function, const JS::HandleValueArray& arguments,
                     JS::MutableHandleValue result);
