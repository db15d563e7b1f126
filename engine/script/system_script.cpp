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

constexpr int kMaxEvaluationDepth = 256;

bool GetVersion(ScriptCall& call) { return call.ReturnDouble(1.6); }

bool GetVersionString(ScriptCall& call) { return call.ReturnString("v1.6"); }

bool GetGlobalConfiguration(ScriptCall& call) {
    int index = 0;
    if (!call.Int(0, &index)) return false;
    const ReportedConfiguration& config = GetReportedConfiguration();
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
    if (!IsValidPath(name, false) || (system && name[0] == '/'))
        return call.Fail("Invalid filename: '%s'", name.c_str());

    IEngine& engine = *call.host.engine;
    if (require && (system ? engine.IsSystemScriptLoaded(name) : engine.IsScriptLoaded(name))) return true;

    std::string text;
    bool read = system ? engine.ReadSystemScriptText(name, &text) : engine.ReadScriptText(name, &text);
    if (!read) return call.Fail("%s() failed: Could not load script '%s'", call.name, name.c_str());

    DepthGuard depth(call.host);
    if (depth.TooDeep()) return call.Fail("%s() recursed too deeply", call.name);

    JS::RootedValue result(call.cx);
    if (!EvaluateScriptText(call.cx, text, name.c_str(), &result)) return false;
    if (system) engine.AddLoadedSystemScript(name);
    else engine.AddLoadedScript(name);
    return call.ReturnValue(result);
}

bool EvaluateScript(ScriptCall& call) { return EvaluateNested(call, false, false); }
bool EvaluateSystemScript(ScriptCall& call) { return EvaluateNested(call, true, false); }
bool RequireScript(ScriptCall& call) { return EvaluateNested(call, false, true); }
bool RequireSystemScript(ScriptCall& call) { return EvaluateNested(call, true, true); }

bool GarbageCollect(ScriptCall& call) {
    if (call.Count() == 0) JS_GC(call.cx);
    else JS_MaybeGC(call.cx);
    return call.Done();
}

bool CreateStringFromCode(ScriptCall& call) {
    int code = 0;
    if (!call.Int(0, &code)) return false;
    char16_t character = static_cast<char16_t>(code & 0xffff);
    JSString* string = character == 0 ? JS_GetEmptyString(call.cx) : JS_NewUCStringCopyN(call.cx, &character, 1);
    if (string == nullptr) return false;
    call.args.rval().setString(string);
    return true;
}

bool GetGameList(ScriptCall& call) {
    std::vector<GameEntry> games;
    call.host.engine->CopyGameList(&games);
    JSContext* cx = call.cx;
    JS::RootedObject array(cx, JS::NewArrayObject(cx, games.size()));
    if (array == nullptr) {
        JS_ClearPendingException(cx);
        return false;
    }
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
    if (!IsGameFolderName(directory))
        return call.Fail("ExecuteGame() failed: '%s' is not the name of a folder in games", directory.c_str());
    call.host.engine->SetNextGame(directory);
    // Called from a script the map engine runs, the map engine stops and
    // the game run ends, as it does from the main script: the named game
    // starts now, not whenever the player happens to leave the map.
    StopRunningMapEngine(MapEngineOf(call));
    call.host.ended = true;
    call.host.error.clear();
    return call.Stop();
}

bool Exit(ScriptCall& call) {
    StopRunningMapEngine(MapEngineOf(call));
    call.host.ended = true;
    call.host.error.clear();
    return call.Stop();
}

bool Abort(ScriptCall& call) {
    std::string message;
    if (!call.String(0, &message)) return false;
    StopRunningMapEngine(MapEngineOf(call));
    call.host.ended = true;
    return call.FailText(message);
}

bool RestartGame(ScriptCall& call) {
    call.host.engine->RequestRestart();
    call.host.error.clear();
    StopRunningMapEngine(MapEngineOf(call));
    return call.Stop();
}

// The classic multimedia timer: milliseconds that wrap after 2^32.
bool GetTime(ScriptCall& call) {
    uint32_t now = static_cast<uint32_t>(GetTimeMs());
    if (now < (1u << 30)) call.args.rval().setInt32(static_cast<int32_t>(now));
    else call.args.rval().setDouble(now);
    return call.Done();
}

const ScriptFunction kFunctions[] = {
    {"GetVersion", 0, GetVersion, kMinimumArity, "() The engine's version number, 1.6."},
    {"GetVersionString", 0, GetVersionString, kMinimumArity, "() The engine's version as text, \"v1.6\"."},
    {"GetGlobalConfiguration", 1, GetGlobalConfiguration, kMinimumArity,
     "(index) A setting of engine.ini: 0 language, 1 audio preference, 2 networking allowed."},
    {"EvaluateScript", 1, EvaluateScript, kMinimumArity,
     "(filename) Runs a script of the game's scripts folder; returns its last value."},
    {"EvaluateSystemScript", 1, EvaluateSystemScript, kMinimumArity,
     "(filename) Runs a script of the system's scripts folder."},
    {"RequireScript", 1, RequireScript, kMinimumArity,
     "(filename) Runs a game script the first time it is required; later calls do nothing."},
    {"RequireSystemScript", 1, RequireSystemScript, kMinimumArity,
     "(filename) Runs a system script the first time it is required."},
    {"GarbageCollect", 0, GarbageCollect, kMinimumArity,
     "([any]) Collects unused script objects now; with an argument only when worthwhile."},
    {"CreateStringFromCode", 1, CreateStringFromCode, kMinimumArity,
     "(code) A one-character string of that character code."},
    {"GetGameList", 0, GetGameList, kMinimumArity,
     "() The installed games: objects with name, directory, author and description."},
    {"ExecuteGame", 1, ExecuteGame, kMinimumArity,
     "(directory) Ends this game and starts the game of that folder under games/."},
    {"Exit", 0, Exit, kMinimumArity, "() Ends the game."},
    {"Abort", 1, Abort, kMinimumArity, "(message) Ends the game on the error screen with the message."},
    {"RestartGame", 0, RestartGame, kMinimumArity, "() Ends the game and starts it again from its main script."},
    {"GetTime", 0, GetTime, kMinimumArity, "() Milliseconds of a clock that only moves forward; compare two readings."},
};

}  // namespace

const ScriptModule kSystemScriptModule(kFunctions);
