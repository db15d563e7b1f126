// The JavaScript runtime of one game run, as native code sees it.
//
// A ScriptHost owns one SpiderMonkey context with its global object, the
// system's script functions and constants. It runs source text and compiled
// scripts, turns every script error into one error text ("Script error in
// 'file', line: N" ...), and keeps the window responsive and the heap
// collected while long scripts run. The engine services create one per game
// run, so no script state survives a restart.
//
// This header does not include the script engine's headers; binding code
// (*_script.cpp) reaches the same state through engine/script/binding_script.h.
#pragma once

#include <memory>
#include <string>

class IEngine;
class IFileSystem;
class FrameLimiter;
struct ScriptHostState;

// A compiled script held by native code (map, trigger, zone and person
// scripts). Reference-counted: CompileScript returns it with one reference;
// every handle must be released before its host is destroyed.
class ScriptHandle;
void RetainScript(ScriptHandle* handle);
// At zero the compiled script is unrooted and the handle freed.
void ReleaseScript(ScriptHandle* handle);
bool IsScriptRunning(const ScriptHandle* handle);

class ScriptHost {
public:
    // Creates the context, the global object, the functions and constants.
    // When that fails the host stays without runtime and every evaluation
    // fails with "JavaScript engine initialization failed".
    explicit ScriptHost(IEngine* engine);
    ~ScriptHost();
    ScriptHost(const ScriptHost&) = delete;
    ScriptHost& operator=(const ScriptHost&) = delete;

    bool HasRuntime() const;

    // A full collection now. Safe inside script functions: any allocation
    // may collect there.
    void CollectGarbage();

    // Pumps pending window messages, clears the error text and the ended
    // flag, and evaluates 8-bit text (each byte one character, ending at the
    // first zero byte) with filename (nullptr: "(no filename)") from line 1.
    // A script stopped by Exit, ExecuteGame or RestartGame (failure with an
    // empty error text) counts as success.
    bool Evaluate(const std::string& text, const char* filename);

    // Reads the whole file through file_system and evaluates it with path as
    // its file name; "Could not load file '<path>'" when it cannot be opened.
    bool EvaluateFile(IFileSystem& file_system, const std::string& path);

    // Calls the global function `name` with one string argument.
    bool CallGlobalFunction(const char* name, const std::string& argument);

    const std::string& GetError() const;
    bool IsEnded() const;
    // In developer mode, the script stack of the first error of the last
    // evaluation, one "  at name (file:line)" line per frame; else empty.
    const std::string& GetErrorStack() const;

    // Ends whatever script runs, from outside it (developer mode restarts the
    // game): every script function fails from now on without an error, and
    // a script that calls none is stopped by the interrupt callback. The
    // host is good for nothing more but being destroyed.
    void RequestStop();

    // Evaluates one line typed into the developer console in the global
    // scope, as a nested evaluation: an error does not end the game (unless
    // the line ends it, with Exit say). *result is the value as a console
    // shows it, or the error text.
    bool EvaluateConsoleLine(const std::string& line, std::string* result);

    // Compiles text without a file name; nullptr on failure (GetError tells).
    ScriptHandle* CompileScript(const std::string& text);
    // Runs a compiled script on the global object. A failure that leaves the
    // error text empty counts as success; *ended receives the ended flag.
    bool ExecuteScript(ScriptHandle* handle, bool* ended);

    // The pacing state of FlipScreen and SetFrameRate, and the render flag the
    // screen drawing functions test.
    FrameLimiter& GetFrameLimiter();

    ScriptHostState* GetState() { return state_.get(); }

private:
    std::unique_ptr<ScriptHostState> state_;
};
