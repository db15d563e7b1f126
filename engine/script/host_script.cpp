#include "engine/script/script_host.h"

#include <js/CompilationAndEvaluation.h>
#include <js/Initialization.h>
#include <js/Interrupt.h>
#include <js/Realm.h>
#include <js/SourceText.h>
#include <js/Stack.h>
#include <jsfriendapi.h>
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <vector>

#include "engine/platform/input_feed.h"
#include "engine/platform/message_pump.h"
#include "engine/platform/program_exit.h"
#include "engine/script/binding_script.h"
#include "engine/script/console_format_script.h"
#include "engine/storage/file_system.h"

namespace {

// The classic 5 MiB heap is far too small for today's engine. Scripts are
// held to kScriptMemoryLimit (heap and what it owns outside) by the
// interrupt callback; the collected heap's own limit lies above it, so that
// the script stops with a clear error before the collector struggles near
// the heap's end.
constexpr uint32_t kHeapLimitBytes = static_cast<uint32_t>(kScriptMemoryLimit + (kScriptMemoryLimit >> 1));
// How often the watchdog asks for the interrupt callback, which pumps window
// messages and lets the collector run during long script loops.
constexpr std::chrono::milliseconds kInterruptPeriod(10);
// The collector's trigger for memory outside its heap (what the objects'
// natives own, see ScriptRecord::NativeBytes, and the engine's own) lies at
// 1.5 times this or what the last collection left, whichever is more. The
// engine's own base (38 MiB) suits a browser's large zones; a game's scripts
// keep a few MiB, and their garbage surfaces and images piled up for tens of
// MiB before anything was collected.
constexpr uint32_t kNativeCollectionBaseMiB = 4;
// Native stack kept free below the engine's recursion limit.
constexpr size_t kStackMargin = 256 * 1024;

const JSClass kGlobalClass = {"global", JSCLASS_GLOBAL_FLAGS, &JS::DefaultGlobalClassOps, nullptr, nullptr, nullptr};

// Hosts whose watchdog runs. The program may end while a game runs (the
// window was closed): their watchdogs must stop before the engine shuts down.
// (Never destroyed: it is used by the exit handler.)
std::vector<ScriptHostState*>& LiveHosts() {
    static auto* hosts = new std::vector<ScriptHostState*>();
    return *hosts;
}

void StopWatchdog(ScriptHostState* host) {
    if (!host->watchdog.joinable()) return;
    {
        std::lock_guard<std::mutex> lock(host->watchdog_mutex);
        host->watchdog_stop = true;
    }
    host->watchdog_wake.notify_all();
    host->watchdog.join();
    auto& hosts = LiveHosts();
    hosts.erase(std::remove(hosts.begin(), hosts.end(), host), hosts.end());
}

// The engine's helper threads must stop before the process's static objects
// go.
void ShutDownEngine() {
    while (!LiveHosts().empty()) StopWatchdog(LiveHosts().back());
    JS_ShutDown();
}

bool InitializeEngineOnce() {
    static bool initialized = JS_Init() && std::atexit(ShutDownEngine) == 0;
    return initialized;
}

// The recursion limit follows the main thread's stack size.
size_t NativeStackQuota() {
    size_t size = 8 * 1024 * 1024;
    rlimit limit{};
    if (getrlimit(RLIMIT_STACK, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY)
        size = static_cast<size_t>(limit.rlim_cur);
    if (size > 64u * 1024 * 1024) size = 64u * 1024 * 1024;
    return size > 2 * kStackMargin ? size - kStackMargin : size / 2;
}

// Whether a pending event asks the program to end: a quit (SDL turns
// SIGTERM and SIGINT into one) or the window's close button. The events are
// only looked at; all of them stay queued.
bool QuitIsPending() {
    if (SDL_WasInit(SDL_INIT_EVENTS) == 0) return false;
    InjectDueFedEvents(GetMainWindow());
    SDL_PumpEvents();
    SDL_Event events[64];
    if (SDL_PeepEvents(events, 1, SDL_PEEKEVENT, SDL_QUIT, SDL_QUIT) > 0) return true;
    const int count = SDL_PeepEvents(events, 64, SDL_PEEKEVENT, SDL_WINDOWEVENT, SDL_WINDOWEVENT);
    for (int i = 0; i < count; ++i) {
        if (events[i].window.event == SDL_WINDOWEVENT_CLOSE) return true;
    }
    return false;
}

// While a script function runs (a nested evaluation, script run by an
// argument's conversion, a map engine script) the window's other messages
// wait for the function's own pumping, but a request to end the program is
// honoured wherever the script is, even in a loop that never returns.
bool InterruptCallback(JSContext* cx) {
    auto* host = static_cast<ScriptHostState*>(JS_GetContextPrivate(cx));
    if (host == nullptr) return true;
    // Returning false ends the running script without an exception.
    if (host->stop_requested) return false;
    if (!CheckScriptMemory(cx, &host->memory)) return false;
    if (host->collection_allowed) {
        PumpMessages();
        JS_MaybeGC(cx);
    } else if (QuitIsPending()) {
        QuitProgram();
    }
    return true;
}

void RunWatchdog(ScriptHostState* host) {
    std::unique_lock<std::mutex> lock(host->watchdog_mutex);
    while (!host->watchdog_wake.wait_for(lock, kInterruptPeriod, [host] { return host->watchdog_stop; }))
        JS_RequestInterruptCallback(host->cx);
}

// Each byte of the text becomes one character; the text ends at its first
// zero byte.
std::u16string WidenScriptText(const std::string& text) {
    size_t length = strnlen(text.data(), text.size());
    std::u16string wide(length, u'\0');
    for (size_t i = 0; i < length; ++i) wide[i] = static_cast<unsigned char>(text[i]);
    return wide;
}

bool DefineHostModules(JSContext* cx, JS::HandleObject global) {
    for (const ScriptModule* module : GetBuiltInScriptModules())
        if (!DefineScriptModule(cx, global, *module)) return false;
    if (!DefineKeyConstants(cx, global) || !DefineConsoleObject(cx, global)) return false;
    for (const ScriptModule* module : GetRegisteredScriptModules())
        if (!DefineScriptModule(cx, global, *module)) return false;
    return true;
}

const char kInitializationFailed[] = "JavaScript engine initialization failed";

}  // namespace

const std::vector<const ScriptModule*>& GetBuiltInScriptModules() {
    static const std::vector<const ScriptModule*> modules = {&kSystemScriptModule, &kFrameScriptModule,
                                                             &kConstantsScriptModule, &kConsoleScriptModule};
    return modules;
}

// --- Compiled scripts ------------------------------------------------------------

class ScriptHandle {
public:
    ScriptHandle(ScriptHostState* host_state, JSScript* compiled) : host(host_state), script(host_state->cx, compiled) {}

    ScriptHostState* host;
    JS::PersistentRooted<JSScript*> script;
    int references = 1;
    bool running = false;
};

void RetainScript(ScriptHandle* handle) {
    if (handle != nullptr) ++handle->references;
}

void ReleaseScript(ScriptHandle* handle) {
    if (handle == nullptr || --handle->references > 0) return;
    if (handle->host != nullptr) handle->host->handles.erase(handle);
    delete handle;
}

bool IsScriptRunning(const ScriptHandle* handle) { return handle != nullptr && handle->running; }

// --- Evaluation ----------------------------------------------------------------------

bool EvaluateScriptText(JSContext* cx, const std::string& text, const char* filename,
                        JS::MutableHandleValue result) {
    std::u16string wide = WidenScriptText(text);
    JS::CompileOptions options(cx);
    options.setFileAndLine(filename, 1);
    JS::SourceText<char16_t> source;
    if (!source.init(cx, wide.data(), wide.size(), JS::SourceOwnership::Borrowed)) {
        ReportPendingException(cx);
        return false;
    }
    if (JS::Evaluate(cx, options, source, result)) return true;
    ReportPendingException(cx);
    return false;
}

ScriptHost::ScriptHost(IEngine* engine) : state_(std::make_unique<ScriptHostState>()) {
    state_->engine = engine;
    if (!InitializeEngineOnce()) return;
    JSContext* cx = JS_NewContext(kHeapLimitBytes);
    if (cx == nullptr) return;
    JS_SetNativeStackQuota(cx, NativeStackQuota());
    if (!js::UseInternalJobQueues(cx) || !JS::InitSelfHostedCode(cx)) {
        JS_DestroyContext(cx);
        return;
    }
    JS_SetContextPrivate(cx, state_.get());
    state_->cx = cx;

    JS::RealmOptions options;
    options.creationOptions().setToSourceEnabled(true);
    JS::RootedObject global(cx, JS_NewGlobalObject(cx, &kGlobalClass, nullptr, JS::FireOnNewGlobalHook, options));
    bool ready = global != nullptr;
    if (ready) {
        state_->global = std::make_unique<JS::PersistentRootedObject>(cx, global);
        JS::EnterRealm(cx, global);
        ready = JS::InitRealmStandardClasses(cx) && DefineHostModules(cx, global);
    }
    if (!ready) {
        JS_ClearPendingException(cx);
        state_->prototypes.clear();
        if (state_->global) JS::LeaveRealm(cx, nullptr);
        state_->global.reset();
        JS_DestroyContext(cx);
        state_->cx = nullptr;
        return;
    }
    state_->held_records.reserve(64);
    JS_AddExtraGCRootsTracer(cx, TraceHeldScriptRecords, state_.get());
    JS_AddInterruptCallback(cx, InterruptCallback);
    JS_SetGCParameter(cx, JSGC_MALLOC_THRESHOLD_BASE, kNativeCollectionBaseMiB);
    StartScriptMemoryWatch(cx, &state_->memory);
    state_->watchdog = std::thread(RunWatchdog, state_.get());
    LiveHosts().push_back(state_.get());
}

ScriptHost::~ScriptHost() {
    JSContext* cx = state_->cx;
    if (cx == nullptr) return;
    StopWatchdog(state_.get());
    // Handles still held by native code lose their script, not their memory:
    // their owners release them later.
    for (ScriptHandle* handle : state_->handles) {
        handle->script.reset();
        handle->host = nullptr;
    }
    state_->handles.clear();
    state_->prototypes.clear();
    JS_RemoveExtraGCRootsTracer(cx, TraceHeldScriptRecords, state_.get());
    JS::LeaveRealm(cx, nullptr);
    state_->global.reset();
    JS_DestroyContext(cx);
    state_->cx = nullptr;
}

bool ScriptHost::HasRuntime() const { return state_->cx != nullptr; }

void ScriptHost::CollectGarbage() {
    if (state_->cx != nullptr) JS_GC(state_->cx);
}

const std::string& ScriptHost::GetError() const { return state_->error; }

bool ScriptHost::IsEnded() const { return state_->ended; }

const std::string& ScriptHost::GetErrorStack() const { return state_->error_stack; }

void ScriptHost::RequestStop() {
    state_->stop_requested = true;
    state_->ended = true;
    state_->error.clear();
}

bool ScriptHost::EvaluateConsoleLine(const std::string& line, std::string* result) {
    if (!HasRuntime()) {
        *result = kInitializationFailed;
        return false;
    }
    JSContext* cx = state_->cx;
    if (state_->stop_requested || JS_IsExceptionPending(cx)) {
        *result = "The game is not running scripts now.";
        return false;
    }
    const std::string error = state_->error;
    const std::string error_stack = state_->error_stack;
    const bool ended = state_->ended;
    state_->error.clear();
    state_->ended = false;
    JS::RootedValue value(cx);
    const bool ok = EvaluateScriptText(cx, line, "console", &value);
    if (ok) js::RunJobs(cx);
    *result = ok ? FormatConsoleValue(cx, value, true) : state_->error;
    while (!result->empty() && result->back() == '\n') result->pop_back();
    // A line that stopped the game on purpose (Exit, ExecuteGame) leaves it
    // stopping; any other outcome leaves the game as it was.
    const bool stopped = !ok && state_->error.empty() && state_->ended;
    if (!stopped) {
        state_->error = error;
        state_->error_stack = error_stack;
        state_->ended = ended;
    }
    return ok;
}

FrameLimiter& ScriptHost::GetFrameLimiter() { return state_->frame; }

bool ScriptHost::Evaluate(const std::string& text, const char* filename) {
    if (!HasRuntime()) {
        state_->error = kInitializationFailed;
        return false;
    }
    PumpMessages();
    if (state_->stop_requested) return true;
    state_->error.clear();
    state_->error_stack.clear();
    state_->ended = false;
    JSContext* cx = state_->cx;
    JS::RootedValue result(cx);
    bool ok = EvaluateScriptText(cx, text, filename, &result);
    if (ok) js::RunJobs(cx);
    return ok || state_->error.empty();
}

bool ScriptHost::EvaluateFile(IFileSystem& file_system, const std::string& path) {
    IFile* file = file_system.Open(path.c_str(), FILE_READ);
    if (file == nullptr) {
        state_->error = "Could not load file '" + path + "'";
        return false;
    }
    std::string text(static_cast<size_t>(std::max(file->Size(), 0)), '\0');
    text.resize(static_cast<size_t>(std::max(file->Read(&text[0], static_cast<int>(text.size())), 0)));
    delete file;
    return Evaluate(text, path.c_str());
}

bool ScriptHost::CallGlobalFunction(const char* name, const std::string& argument) {
    // The call is evaluated as a small script without a file name, the
    // argument written as a string literal that escapes every byte that is
    // not plain text, so that the function receives exactly its characters.
    static const char kHex[] = "0123456789abcdef";
    std::string call = std::string(name) + "(\"";
    for (unsigned char byte : argument) {
        if (byte >= 0x20 && byte < 0x7f && byte != '"' && byte != '\\') {
            call += static_cast<char>(byte);
        } else {
            call += "\\x";
            call += kHex[byte >> 4];
            call += kHex[byte & 15];
        }
    }
    call += "\");";
    return Evaluate(call, nullptr);
}

ScriptHandle* ScriptHost::CompileScript(const std::string& text) {
    if (!HasRuntime()) {
        state_->error = kInitializationFailed;
        return nullptr;
    }
    state_->ended = false;
    JSContext* cx = state_->cx;
    std::u16string wide = WidenScriptText(text);
    JS::CompileOptions options(cx);
    options.setFileAndLine(nullptr, 1);
    JS::SourceText<char16_t> source;
    JS::RootedScript script(cx);
    if (source.init(cx, wide.data(), wide.size(), JS::SourceOwnership::Borrowed))
        script = JS::Compile(cx, options, source);
    if (script == nullptr) {
        ReportPendingException(cx);
        return nullptr;
    }
    auto* handle = new ScriptHandle(state_.get(), script);
    state_->handles.insert(handle);
    return handle;
}

bool ScriptHost::ExecuteScript(ScriptHandle* handle, bool* ended) {
    if (!HasRuntime() || handle == nullptr || handle->host != state_.get()) {
        state_->error = HasRuntime() ? "Unspecified Error" : kInitializationFailed;
        if (ended != nullptr) *ended = state_->ended;
        return false;
    }
    JSContext* cx = state_->cx;
    handle->running = true;
    PumpMessages();
    state_->error = "Unspecified Error";
    state_->ended = false;
    JS::RootedScript script(cx, handle->script);
    JS::RootedValue result(cx);
    bool ok = JS_ExecuteScript(cx, script, &result);
    if (!ok) ReportPendingException(cx);
    if (state_->stop_requested) state_->error.clear();
    handle->running = false;
    if (ended != nullptr) *ended = state_->ended;
    return ok || state_->error.empty();
}
