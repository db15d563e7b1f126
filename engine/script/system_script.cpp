// The system functions: version, configuration, nested evaluation of game
// and system scripts, collection, the clock, the game list, and the ways a
// game stops (Exit, Abort) or hands over (ExecuteGame, RestartGame).

#include <js/GCAPI.h>

#include <vector>

#include "engine/platform/clock.h"
#include "engine/platform/reported_configuration.h"
#include "engine/script/binding_script.h"
#include "engine/services/engine_interface.h"
#include "engine/services/resource_hooks.h"
#include "engine/startup/game_list.h"
#include "engine/storage/resource_path.h"

namespace {

// EvaluateNested refuses an evaluation once the count passes this value. The check comes after the
// increment, so with 256 evaluations counted the next one makes 257 and fails.
constexpr int kMaxEvaluationDepth = 256;

// The number here, the text in GetVersionString and both descriptions in kFunctions state the same
// version and have to change together.
bool GetVersion(ScriptCall& call) { return call.ReturnDouble(1.6); }

bool GetVersionString(ScriptCall& call) { return call.ReturnString("v1.6"); }

bool GetGlobalConfiguration(ScriptCall& call) {
    int index = 0;
    if (!call.Int(0, &index)) return false;
    const ReportedConfiguration& config = GetReportedConfiguration();
    // Stays 1 for an index of 3 or more, since none of the branches below changes it; a negative
    // index gives -1.
    int value = 1;
    if (index < 0) value = -1;
    else if (index == 0) value = config.language;
    else if (index == 1) value = config.audio_preference;
    else if (index == 2) value = config.allow_networking ? 1 : 0;
    return call.ReturnInt(value);
}

// Counts one nested evaluation for as long as it runs.
class DepthGuard {
public:
    // Counts before TooDeep is asked, so the evaluation about to start is included. The destructor
    // takes the count back on every way out of EvaluateNested, whether it was refused, failed or
    // finished.
    explicit DepthGuard(ScriptHostState& host) : host_(host) { ++host_.evaluation_depth; }
    ~DepthGuard() { --host_.evaluation_depth; }
    bool TooDeep() const { return host_.evaluation_depth > kMaxEvaluationDepth; }

private:
    ScriptHostState& host_;
};

// EvaluateScript, EvaluateSystemScript, RequireScript, RequireSystemScript.
bool EvaluateNested(ScriptCall& call, bool system, bool require) {
    std::string name;
    if (!call.String(0, &name)) return false;
    // A system script's name must not start with a slash either; for game scripts that choice is
    // left to IsValidPath. The check comes before the name reaches the engine's lookup and read
    // calls.
    if (!IsValidPath(name, false) || (system && name[0] == '/'))
        return call.Fail("Invalid filename: '%s'", name.c_str());

    IEngine& engine = *call.host.engine;
    // Leaves the return value unset, so the script sees undefined. Game and system scripts are
    // looked up in separate lists, so the same name in the other folder does not count as loaded.
    if (require && (system ? engine.IsSystemScriptLoaded(name) : engine.IsScriptLoaded(name))) return true;

    std::string text;
    bool read = system ? engine.ReadSystemScriptText(name, &text) : engine.ReadScriptText(name, &text);
    if (!read) return call.Fail("%s() failed: Could not load script '%s'", call.name, name.c_str());

    DepthGuard depth(call.host);
    if (depth.TooDeep()) return call.Fail("%s() recursed too deeply", call.name);

    JS::RootedValue result(call.cx);
    // On failure the script's own error is passed on as it is, without the function's name in
    // front.
    if (!EvaluateScriptText(call.cx, text, name.c_str(), &result)) return false;
    // Recorded only after the script has succeeded, so one that failed runs again at the next
    // require. EvaluateScript records too, which makes a later RequireScript of that name do
    // nothing. While a script runs its name is not yet listed, so scripts that require each other
    // nest until DepthGuard refuses.
    if (system) engine.AddLoadedSystemScript(name);
    else engine.AddLoadedScript(name);
    return call.ReturnValue(result);
}

bool EvaluateScript(ScriptCall& call) { return EvaluateNested(call, false, false); }
bool EvaluateSystemScript(ScriptCall& call) { return EvaluateNested(call, true, false); }
bool RequireScript(ScriptCall& call) { return EvaluateNested(call, false, true); }
bool RequireSystemScript(ScriptCall& call) { return EvaluateNested(call, true, true); }

bool GarbageCollect(ScriptCall& call) {
    // The number of arguments decides, not their value: GarbageCollect(false) also takes the
    // JS_MaybeGC branch, which leaves the decision to the script engine.
    if (call.Count() == 0) JS_GC(call.cx);
    else JS_MaybeGC(call.cx);
    return call.Done();
}

bool CreateStringFromCode(ScriptCall& call) {
    int code = 0;
    if (!call.Int(0, &code)) return false;
    // Higher bits are dropped: 65601 (0x10041) gives 0x41, "A", and 65536 gives 0 and so the empty
    // string. A character beyond 0xffff needs two calls, one for each surrogate, with the results
    // joined.
    char16_t character = static_cast<char16_t>(code & 0xffff);
    JSString* string = character == 0 ? JS_GetEmptyString(call.cx) : JS_NewUCStringCopyN(call.cx, &character, 1);
    if (string == nullptr) return false;
    call.args.rval().setString(string);
    return true;
}

// Works on its own copy of the list and builds fresh objects at each call, so whatever a script
// does with the result does not reach the engine's list.
bool GetGameList(ScriptCall& call) {
    std::vector<GameEntry> games;
    call.host.engine->CopyGameList(&games);
    JSContext* cx = call.cx;
    // Rooted, like each entry below, because creating the objects and strings that follow may run
    // the collector, which could otherwise free or move the array.
    JS::RootedObject array(cx, JS::NewArrayObject(cx, games.size()));
    if (array == nullptr) {
        JS_ClearPendingException(cx);
        return false;
    }
    // Scripts can read and enumerate the four texts of an entry but neither change nor delete
    // them. The array's elements are defined with JSPROP_ENUMERATE alone, so a script may still
    // sort or replace them.
    const unsigned attributes = JSPROP_ENUMERATE | JSPROP_READONLY | JSPROP_PERMANENT;
    for (size_t i = 0; i < games.size(); ++i) {
        JS::RootedObject entry(cx, JS_NewPlainObject(cx));
        if (entry == nullptr || !DefineStringProperty(cx, entry, "name", games[i].name, attributes) ||
            !DefineStringProperty(cx, entry, "directory", games[i].directory, attributes) ||
            !DefineStringProperty(cx, entry, "author", games[i].author, attributes) ||
            !DefineStringProperty(cx, entry, "description", games[i].description, attributes) ||
            !JS_DefineElement(cx, array, static_cast<uint32_t>(i), entry, JSPROP_ENUMERATE)) {
            JS_ClearPendingException(cx);
            return false;
        }
    }
    return call.ReturnObject(array);
}

CMapEngine* MapEngineOf(ScriptCall& call) { return call.host.engine->GetMapEngineInstance(); }

// Only the name of a folder under games/ is taken: a path could run any
// folder on the disk that holds a game.gdf.
bool ExecuteGame(ScriptCall& call) {
    std::string directory;
    if (!call.String(0, &directory)) return false;
    // Checked before anything is changed: a refused name is an ordinary script error, with no next
    // game set and the map engine left running.
    if (!IsGameFolderName(directory))
        return call.Fail("ExecuteGame() failed: '%s' is not the name of a folder in games", directory.c_str());
    call.host.engine->SetNextGame(directory);
    // Called from a script the map engine runs, the map engine stops and
    // the game run ends, as it does from the main script: the named game
    // starts now, not whenever the player happens to leave the map.
    StopRunningMapEngine(MapEngineOf(call));
    // Stop makes the script function fail, and a failure with an empty error text is what
    // ScriptHost::Evaluate takes for a deliberate end. Error text left from before would turn the
    // handover into a reported error, so it is cleared first.
    call.host.ended = true;
    call.host.error.clear();
    return call.Stop();
}

// Ends the run the way ExecuteGame does, but sets no next game.
bool Exit(ScriptCall& call) {
    StopRunningMapEngine(MapEngineOf(call));
    call.host.ended = true;
    call.host.error.clear();
    return call.Stop();
}

// Unlike Exit it leaves an error text behind, so the evaluation counts as failed and the message
// gets shown. The argument is read first: when that fails, neither the map engine nor the ended
// flag is touched.
bool Abort(ScriptCall& call) {
    std::string message;
    if (!call.String(0, &message)) return false;
    StopRunningMapEngine(MapEngineOf(call));
    call.host.ended = true;
    // Fail reads its first argument as a format pattern, so a script's message, which may contain
    // a percent sign, must not be passed there.
    return call.FailText(message);
}

// The restart is kept as a request in the engine, and the ended flag is left as it was, unlike in
// Exit and ExecuteGame. The empty error text again marks the stop as intended.
bool RestartGame(ScriptCall& call) {
    call.host.engine->RequestRestart();
    call.host.error.clear();
    StopRunningMapEngine(MapEngineOf(call));
    return call.Stop();
}

// The classic multimedia timer: milliseconds that wrap after 2^32.
bool GetTime(ScriptCall& call) {
    // The cast keeps the low 32 bits, so a clock at 2^32 + 5 reads as 5.
    uint32_t now = static_cast<uint32_t>(GetTimeMs());
    // Readings below 2^30 (1073741824, about 12.4 days) go out as int32. Larger ones go out as
    // double, which holds every 32-bit value exactly, while those from 2^31 on would turn negative
    // as int32.
    if (now < (1u << 30)) call.args.rval().setInt32(static_cast<int32_t>(now));
    else call.args.rval().setDouble(now);
    return call.Done();
}

// Each row ties the name scripts use to its function and to a description holding signature and
// behaviour. The descriptions quote the failure messages and special values, so a change to a
// message in EvaluateNested or ExecuteGame belongs here as well.
const ScriptFunction kFunctions[] = {
    {"GetVersion", 0, GetVersion, kMinimumArity,
     "(): number - The engine's version number, 1.6."},
    {"GetVersionString", 0, GetVersionString, kMinimumArity,
     "(): string - The engine's version as text, \"v1.6\"."},
    {"GetGlobalConfiguration", 1, GetGlobalConfiguration, kMinimumArity,
     "(index: number): number - A setting of engine.ini: 0 language, 1 audio preference, 2 networking "
     "allowed (1 or 0); -1 for a negative index, 1 for 3 or more."},
    {"EvaluateScript", 1, EvaluateScript, kMinimumArity,
     "(filename: string): any - Runs a script of the game's scripts folder each time it is called; returns "
     "the value of its last statement. Fails with \"Invalid filename: '...'\" or \"EvaluateScript() failed: "
     "Could not load script '...'\" for a missing file, \"EvaluateScript() recursed too deeply\" when "
     "scripts load each other too deeply, or the script's own error."},
    {"EvaluateSystemScript", 1, EvaluateSystemScript, kMinimumArity,
     "(filename: string): any - Runs a script of the engine's system/scripts folder (the RPG helpers of the "
     "guide live there); returns the value of its last statement. Fails with \"Invalid filename: '...'\" or "
     "\"EvaluateSystemScript() failed: Could not load script '...'\" for a missing file, "
     "\"EvaluateSystemScript() recursed too deeply\" when scripts load each other too deeply, or the "
     "script's own error."},
    {"RequireScript", 1, RequireScript, kMinimumArity,
     "(filename: string): any - Runs a script of the game's scripts folder the first time it is required (by "
     "this or EvaluateScript) and returns its last value; later calls return undefined. Fails with \"Invalid "
     "filename: '...'\" or \"RequireScript() failed: Could not load script '...'\" for a missing file, "
     "\"RequireScript() recursed too deeply\" when scripts load each other too deeply, or the script's own "
     "error."},
    {"RequireSystemScript", 1, RequireSystemScript, kMinimumArity,
     "(filename: string): any - Runs a script of the system/scripts folder the first time it is required; "
     "later calls return undefined. Fails with \"Invalid filename: '...'\" or \"RequireSystemScript() "
     "failed: Could not load script '...'\" for a missing file, \"RequireSystemScript() recursed too "
     "deeply\" when scripts load each other too deeply, or the script's own error."},
    {"GarbageCollect", 0, GarbageCollect, kMinimumArity,
     "(value?: any): void - Collects unused script objects now; with an argument (whatever its value), only "
     "when the script engine finds it worthwhile."},
    {"CreateStringFromCode", 1, CreateStringFromCode, kMinimumArity,
     "(code: number): string - A one-character string of that UTF-16 code unit (its low 16 bits); \"\" for "
     "0."},
    {"GetGameList", 0, GetGameList, kMinimumArity,
     "(): { name: string; directory: string; author: string; description: string }[] - The installed games, "
     "as the chooser lists them (scanned at start-up): objects with name, directory, author and description."},
    {"ExecuteGame", 1, ExecuteGame, kMinimumArity,
     "(directory: string): never - Ends this game and starts the game of that folder under games/; the first "
     "game comes back when that one ends. Stops the running script (from a map script the map engine goes on "
     "until it stops). Fails with \"ExecuteGame() failed: '...' is not the name of a folder in games\"."},
    {"Exit", 0, Exit, kMinimumArity,
     "(): never - Ends the game (and the map engine, when it runs); the chooser comes back if it started the "
     "game, else the program ends."},
    {"Abort", 1, Abort, kMinimumArity,
     "(message: string): never - Ends the game on the error screen with the message, headed by \"Script "
     "error in\" with the file and line unless the message ends with a line feed."},
    {"RestartGame", 0, RestartGame, kMinimumArity,
     "(): never - Ends the game run and starts it again from its main script, with fresh script state (from "
     "a map script: when the map engine has stopped and the game's script has returned)."},
    {"GetTime", 0, GetTime, kMinimumArity,
     "(): number - Milliseconds of the system's clock, which only moves forward; only the difference of two "
     "readings means something."},
};

}  // namespace

// The functions above are local to this source, so they are reached through this module; a new one
// stays invisible to scripts until it has a row in kFunctions.
const ScriptModule kSystemScriptModule(kFunctions);
