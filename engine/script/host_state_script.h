// The per-run state behind a ScriptHost, reached from every script function
// through the context's private pointer (GetHostState).
#pragma once

#include <jsapi.h>

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_set>
#include <vector>

#include "engine/devices/video_frame_limiter.h"
#include "engine/script/script_memory_script.h"

class IEngine;
class ScriptCall;
class ScriptClass;
class ScriptHandle;
struct ScriptRecord;

// A record that a script function call holds until it returns
// (binding_script.h), with what the call reports when the record is released
// meanwhile: as the object a method runs on (self), or as argument index (-1
// when unknown) with its converter's messages.
struct HeldScriptRecord {
    JSObject* object;      // the object whose reserved slot holds the record
    ScriptRecord* record;  // valid while held
    bool self;
    int index;
    const char* invalid_message;
    const char* type_word;
};

struct ScriptHostState {
    IEngine* engine = nullptr;
    JSContext* cx = nullptr;
    std::unique_ptr<JS::PersistentRootedObject> global;

    // The text of the last error reported, or a marker while a compiled
    // script runs.
    std::string error;
    // Set by every reported error and by Exit and Abort; while it is set
    // every script function fails, which stops the running script.
    bool ended = false;
    // Cleared while a script function runs, so the interrupt callback never
    // collects in the middle of one.
    bool collection_allowed = true;
    // The script stack of the first error reported since the last top-level
    // evaluation began ("  at name (file:line)" lines); kept in developer
    // mode only.
    std::string error_stack;
    // Set when the run is ended from outside its scripts (a restart in
    // developer mode): the interrupt callback ends any script that still
    // runs, and errors are no longer reported.
    bool stop_requested = false;
    // EvaluateScript, EvaluateSystemScript, RequireScript, RequireSystemScript
    // evaluations in progress.
    int evaluation_depth = 0;
    // The innermost script function call in progress, which holds the
    // records its converters hand out (binding_script.h).
    ScriptCall* current_call = nullptr;
    // The records held by the calls in progress, innermost last; their
    // objects are roots (TraceHeldScriptRecords).
    std::vector<HeldScriptRecord> held_records;

    FrameLimiter frame;
    ScriptMemoryWatch memory;

    // One shared prototype per object class, holding its methods; indexed
    // by the class's number (ScriptClass::Prototype).
    std::vector<std::unique_ptr<JS::PersistentRootedObject>> prototypes;
    // Compiled scripts still held by native code.
    std::unordered_set<ScriptHandle*> handles;

    // The watchdog thread that asks for the interrupt callback.
    std::thread watchdog;
    std::mutex watchdog_mutex;
    std::condition_variable watchdog_wake;
    bool watchdog_stop = false;

    // Formats an error as the user sees it, stores it as the error text, sets
    // the ended flag and prints it to standard output. Without a file name the
    // text says "(no filename)"; a message that is empty or ends in a line
    // feed gets no heading.
    void Report(const std::string& message, const char* filename, unsigned line, const std::string& source_line);
    // In developer mode, keeps the stack of the first error (saved_frame: a
    // stack an exception carries; null: the stack of the calling script).
    void KeepErrorStack(JS::HandleObject saved_frame);
};

// Evaluates 8-bit source text (each byte one character, up to the first zero
// byte) on the global object with filename (nullptr: none) from line 1. A
// thrown error is reported; false when the evaluation failed.
bool EvaluateScriptText(JSContext* cx, const std::string& text, const char* filename,
                        JS::MutableHandleValue result);

// The functions and constants every host has.
struct ScriptModule;
extern const ScriptModule kSystemScriptModule;
extern const ScriptModule kFrameScriptModule;
extern const ScriptModule kConstantsScriptModule;
extern const ScriptModule kConsoleScriptModule;
// Those four, in the order every host defines them (before the key
// constants and the registered modules).
const std::vector<const ScriptModule*>& GetBuiltInScriptModules();
// The global console object (console_script.cpp).
bool DefineConsoleObject(JSContext* cx, JS::HandleObject global);
// The KEY_ constants, from the input module's key table.
bool DefineKeyConstants(JSContext* cx, JS::HandleObject global);

// Marks the objects of held_records; the host registers it as an extra root
// tracer with its state as data.
void TraceHeldScriptRecords(JSTracer* tracer, void* host_state);

inline ScriptHostState& GetHostState(JSContext* cx) {
    return *static_cast<ScriptHostState*>(JS_GetContextPrivate(cx));
}
