/*
 * Gives scripts an OpenLog function and the log object it returns. OpenLog checks the name, has
 * the engine create the log and wraps it in a LogRecord; the object's methods then fetch that
 * record and pass their arguments to its CLog. The record's destructor returns the log to the
 * engine, so a log lasts as long as its script object.
 */
#include "engine/services/log_script.h"

#include "engine/script/binding_script.h"
#include "engine/services/engine_interface.h"
#include "engine/services/log.h"
#include "engine/storage/resource_path.h"

namespace {

// Owns one log; finalizing the object hands it back to the engine services,
// which close it.
struct LogRecord : ScriptRecord {
    // The log must not be null, since the methods use it unchecked; OpenLog fails before it gets
    // this far without one.
    LogRecord(IEngine* owner, CLog* opened) : ScriptRecord(kKindLog), engine(owner), log(opened) {}
    ~LogRecord() override { engine->DestroyLogFile(log); }

    // Used again in the destructor, so the engine has to outlive every log object.
    IEngine* engine;
    CLog* log;
};

bool LogWrite(ScriptCall& call) {
    std::string text;
    // Nothing is written unless the first argument can be read as a string.
    if (!call.String(0, &text)) return false;
    call.Self<LogRecord>().log->Write(text);
    return call.Done();
}

bool LogBeginBlock(ScriptCall& call) {
    std::string name;
    if (!call.String(0, &name)) return false;
    call.Self<LogRecord>().log->BeginBlock(name);
    return call.Done();
}

bool LogEndBlock(ScriptCall& call) {
    // Extra calls are harmless, because CLog ignores an end without an open block.
    call.Self<LogRecord>().log->EndBlock();
    return call.Done();
}

const ScriptMethod kLogMethods[] = {
    {"write", "vqLogWrite", 1, LogWrite,
     "(text: string): void - Writes a line with the time."},
    {"beginBlock", "vqLogBeginBlock", 1, LogBeginBlock,
     "(name: string): void - Starts an indented block of lines."},
    {"endBlock", "vqLogEndBlock", 0, LogEndBlock,
     "(): void - Ends the innermost block."},
};

const ScriptClass kLogClass("log", kKindLog, kLogMethods);

bool OpenLog(ScriptCall& call) {
    std::string name;
    if (!call.String(0, &name)) return false;
    // Tested before the engine is asked, so a bad name gets its own message and creates no folder
    // or file.
    if (!IsValidPath(name, false)) return call.Fail("Invalid path: '%s'", name.c_str());
    IEngine* engine = call.host.engine;
    CLog* log = engine->CreateLogFile(name);
    if (log == nullptr) return call.Fail("OpenLog() failed: Could not open file '%s'", name.c_str());
    JSObject* object = kLogClass.New(call.cx, new LogRecord(engine, log));
    if (object == nullptr) return false;
    return call.ReturnObject(object);
}

const ScriptFunction kFunctions[] = {
    {"OpenLog", 1, OpenLog, kMinimumArity,
     "(filename: string): Log - Opens (appends to) a log in the game's logs folder. Fails with \"Invalid "
     "path: '...'\" or \"OpenLog() failed: Could not open file '...'\"."},
};

const ScriptModule kLogModule(kFunctions);

}  // namespace

// The module has static storage, so the registered pointer stays valid after this call.
void RegisterLogScript() { RegisterScriptModule(&kLogModule); }
