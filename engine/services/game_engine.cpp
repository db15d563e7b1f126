// CGameEngine: the game run and its scripts.

#include "engine/services/game_engine.h"

#include <algorithm>
#include <cstdio>

#include "engine/devices/video.h"
#include "engine/platform/console_output.h"
#include "engine/platform/developer_mode.h"
#include "engine/platform/directories.h"
#include "engine/platform/program_exit.h"
#include "engine/script/script_host.h"
#include "engine/services/developer_console.h"
#include "engine/services/developer_session.h"
#include "engine/services/engine_modules.h"
#include "engine/services/error_screen.h"
#include "engine/services/resource_hooks.h"
#include "engine/storage/config_file.h"
#include "engine/storage/contained_file_system.h"
#include "engine/storage/resource_path.h"

namespace {

constexpr char kVersion[] = "v1.6";
constexpr size_t kMaxTitleLength = 124;
// The largest screen side a driver is asked for; a bigger screen could not
// be drawn anyway, and its buffers would not fit in memory.
constexpr int kMaxScreenSide = 16384;

bool Contains(const std::vector<std::string>& list, const std::string& name) {
    return std::find(list.begin(), list.end(), name) != list.end();
}

void AddOnce(std::vector<std::string>& list, const std::string& name) {
    if (!Contains(list, name)) list.push_back(name);
}

// Reads a whole file; false when it cannot be opened.
bool ReadWholeFile(IFileSystem& file_system, const std::string& path, std::string* text) {
    IFile* file = file_system.Open(path.c_str(), FILE_READ);
    if (file == nullptr) return false;
    // A negative size counts as an empty file, and Read is then not called at all.
    text->assign(static_cast<size_t>(std::max(file->Size(), 0)), '\0');
    int read = text->empty() ? 0 : file->Read(&(*text)[0], static_cast<int>(text->size()));
    // Cuts the text to what was really read, so a short read leaves no zero bytes at its end. A
    // failed read gives an empty text, and the function still returns true because the file did
    // open.
    text->resize(static_cast<size_t>(std::max(read, 0)));
    delete file;
    return true;
}

// A game that cannot start says why on standard output too, for runs that
// nobody watches.
void PrintStartError(const std::string& error) {
    std::printf("%s\n", error.c_str());
    std::fflush(stdout);
}

// Developer mode prints where the error happened, after its text.
void PrintErrorStack(const std::string& stack) {
    if (stack.empty()) return;
    std::printf("Script stack:\n%s", stack.c_str());
    std::fflush(stdout);
}

}  // namespace

CGameEngine::CGameEngine(IFileSystem& file_system, const std::string& system_scripts_directory,
                         const std::string& parameters, const std::vector<GameEntry>& game_list)
    : file_system_(file_system),
      system_scripts_directory_(system_scripts_directory),
      parameters_(parameters),
      game_list_(game_list),
      key_value_files_(file_system_) {
    InstallEngineModules();
    // Files inside a package do not change.
    if (IsDeveloperMode() && std::string(file_system.GetKind()) == "default") WatchGameFolder(RestartForDeveloper, this);
}

CGameEngine::~CGameEngine() { StopWatchingGameFolder(this); }

void CGameEngine::RestartForDeveloper(void* data) {
    auto* engine = static_cast<CGameEngine*>(data);
    engine->restart_ = true;
    if (engine->map_engine_ != nullptr) StopRunningMapEngine(engine->map_engine_);
    if (engine->script_host_ != nullptr) engine->script_host_->RequestStop();
}

std::string CGameEngine::RunGame() {
    // Each run opens the console log anew in its own game folder.
    CloseConsoleLog();
    SetExitStatus(0);
    DeveloperRunStarts();
    script_host_ = std::make_unique<ScriptHost>(this);
    SetConsoleEvaluator([this](const std::string& line, std::string* result) {
        return script_host_ != nullptr && script_host_->EvaluateConsoleLine(line, result);
    });
    restart_ = false;
    const ResourceHooks& hooks = GetResourceHooks();
    map_engine_ = hooks.create_map_engine != nullptr ? hooks.create_map_engine(this, &file_system_) : nullptr;

    ConfigFile manifest;
    if (!manifest.Load(file_system_, "game.gdf")) return RefuseToStart("Unable to load game.gdf");

    int width = manifest.ReadInt("", "screen_width", 320);
    int height = manifest.ReadInt("", "screen_height", 240);
    if (width <= 0) width = 320;
    if (height <= 0) height = 240;
    if (width > kMaxScreenSide || height > kMaxScreenSide) {
        return RefuseToStart("Invalid screen size in game.gdf: " + std::to_string(width) + " by " +
                             std::to_string(height) + "\nThe width and the height can be at most " +
                             std::to_string(kMaxScreenSide) + ".");
    }
    SwitchResolution(width, height);
    if (GetVideoDriver().DrawRectangle) GetVideoDriver().DrawRectangle(0, 0, width, height, PixelRGBA{0, 0, 0, 255});

    std::string name = manifest.ReadString("", "name", "");
    std::string title = name.empty() ? std::string("Talvek ") + kVersion : name + " - Talvek " + kVersion;
    if (title.size() > kMaxTitleLength) title.resize(kMaxTitleLength);
    SetWindowTitle(title.c_str());

    CreateSystemObjects();
    SetOverlayFont(system_font_);
    std::string error;
    const bool failed = !RunMainScript(manifest.ReadString("", "script", ""), &error);
    // The run's scripts and all they hold go before the error screen is
    // drawn: a run that ran out of memory leaves the driver none to draw with.
    EndRun();
    if (failed) {
        SetExitStatus(1);
        ShowErrorScreen(error, system_font_);
    }
    SetOverlayFont(nullptr);
    DestroySystemObjects();
    return next_game_;
}

std::string CGameEngine::RefuseToStart(const std::string& error) {
    PrintStartError(error);
    SetExitStatus(1);
    // The driver draws nothing before it has a screen: a first game that
    // cannot start gets the default size for its error screen.
    if (GetScreenWidth() == 0 || GetScreenHeight() == 0) SwitchResolution(320, 240);
    EndRun();
    CreateSystemObjects();
    ShowErrorScreen(error, system_font_);
    DestroySystemObjects();
    return std::string();
}

bool CGameEngine::RunMainScript(const std::string& script, std::string* error) {
    if (script.empty()) {
        *error = "No game script set.  Choose one from the editor.";
        return false;
    }
    std::string path;
    if (!ResolveGamePath("scripts/" + script, &path)) {
        *error = "Invalid script in game.gdf: '" + script + "'\n" + "The main script must be inside the game folder.";
        PrintStartError(*error);
        return false;
    }
    if (!script_host_->EvaluateFile(file_system_, path)) {
        *error = ErrorScreenText(script_host_->GetError());
        PrintErrorStack(script_host_->GetErrorStack());
        return false;
    }
    // A main script that stopped the run (Exit, ExecuteGame, RestartGame)
    // ends it here; the entry function runs only after a normal end.
    if (restart_ || !next_game_.empty() || script_host_->IsEnded()) return true;
    if (script_host_->CallGlobalFunction("game", parameters_)) return true;
    *error = ErrorScreenText(script_host_->GetError());
    PrintErrorStack(script_host_->GetErrorStack());
    return false;
}

void CGameEngine::EndRun() {
    const ResourceHooks& hooks = GetResourceHooks();
    if (map_engine_ != nullptr && hooks.destroy_map_engine != nullptr) hooks.destroy_map_engine(map_engine_);
    map_engine_ = nullptr;
    SetConsoleEvaluator(nullptr);
    script_host_.reset();
    CloseConsoleLog();
    loaded_scripts_.clear();
    loaded_system_scripts_.clear();
}

// A missing hook leaves its object null and the run goes on without it, while a hook that is
// present but returns null is fatal.
void CGameEngine::CreateSystemObjects() {
    const ResourceHooks& hooks = GetResourceHooks();
    if (hooks.create_system_font != nullptr) {
        system_font_ = hooks.create_system_font();
        if (system_font_ == nullptr) FatalError("Could not create system font");
    }
    if (hooks.create_system_window_style != nullptr) {
        system_window_style_ = hooks.create_system_window_style();
        if (system_window_style_ == nullptr) FatalError("Could not create system window style");
    }
    if (hooks.create_system_arrow != nullptr) {
        static const char* const kArrowErrors[3] = {"Could not create system arrow", "Could not create system up arrow",
                                                    "Could not create system down arrow"};
        // The index picks both the image and its message: 0 is the plain arrow, 1 up, 2 down. The
        // three getters for arrow images depend on the same order.
        for (int i = 0; i < 3; ++i) {
            system_arrows_[i] = hooks.create_system_arrow(i);
            if (system_arrows_[i] == nullptr) FatalError(kArrowErrors[i]);
        }
    }
}

// Every pointer is reset after use, so a second call finds nothing left to destroy.
void CGameEngine::DestroySystemObjects() {
    const ResourceHooks& hooks = GetResourceHooks();
    if (system_font_ != nullptr && hooks.destroy_font != nullptr) hooks.destroy_font(system_font_);
    if (system_window_style_ != nullptr && hooks.destroy_window_style != nullptr)
        hooks.destroy_window_style(system_window_style_);
    system_font_ = nullptr;
    system_window_style_ = nullptr;
    for (DriverImage& arrow : system_arrows_) {
        if (arrow != nullptr) DestroyImageHandle(arrow);
        arrow = nullptr;
    }
}

// --- Scripts ------------------------------------------------------------------

bool CGameEngine::IsScriptLoaded(const std::string& name) { return Contains(loaded_scripts_, name); }

bool CGameEngine::IsSystemScriptLoaded(const std::string& name) { return Contains(loaded_system_scripts_, name); }

void CGameEngine::AddLoadedScript(const std::string& name) { AddOnce(loaded_scripts_, name); }

void CGameEngine::AddLoadedSystemScript(const std::string& name) { AddOnce(loaded_system_scripts_, name); }

// Resolving may change into another directory, and the path is then relative to it. The file must
// therefore be read before LeaveDirectory, which is called only if a directory was entered.
bool CGameEngine::ReadScriptText(const std::string& name, std::string* text) {
    std::string path;
    bool entered = false;
    if (!ResolveResourcePath(name, "scripts/", &path, &entered)) return false;
    bool read = ReadWholeFile(file_system_, path, text);
    if (entered) LeaveDirectory();
    return read;
}

bool CGameEngine::ReadSystemScriptText(const std::string& name, std::string* text) {
    if (!EnterDirectory(system_scripts_directory_)) return false;
    // Contained: a name may not climb out of the system scripts folder.
    bool read = ReadWholeFile(GetContainedHostFileSystem(), name, text);
    LeaveDirectory();
    return read;
}

ScriptHandle* CGameEngine::CompileScript(const std::string& text, std::string* error) {
    // Without a host, between runs, the result is null and the error text stays untouched.
    if (script_host_ == nullptr) return nullptr;
    ScriptHandle* handle = script_host_->CompileScript(text);
    if (handle == nullptr && error != nullptr) *error = script_host_->GetError();
    return handle;
}

// The leading :: selects the free function; without it the method would call itself.
bool CGameEngine::IsScriptRunning(ScriptHandle* handle) { return ::IsScriptRunning(handle); }

bool CGameEngine::ExecuteScript(ScriptHandle* handle, bool* ended, std::string* error) {
    if (script_host_ == nullptr) return false;
    // The script may release its own handle (by changing the map, say); it
    // is freed only after it returns.
    RetainScript(handle);
    // With one reference held by the caller, the retain makes two. A script that releases its own
    // handle brings it back to one, and the release below frees it after the error text has been
    // copied.
    bool ok = script_host_->ExecuteScript(handle, ended);
    if (!ok && error != nullptr) *error = script_host_->GetError();
    ::ReleaseScript(handle);
    return ok;
}

void CGameEngine::ReleaseScript(ScriptHandle* handle) { ::ReleaseScript(handle); }

// --- The run --------------------------------------------------------------------

void CGameEngine::CopyGameList(std::vector<GameEntry>* list) { *list = game_list_; }

// A name that is refused leaves the earlier choice as it was. The choice takes effect when RunGame
// returns it, and RunMainScript skips the entry function once it is set.
void CGameEngine::SetNextGame(const std::string& name) {
    // Only a folder directly under games/ can be the next game.
    if (IsGameFolderName(name)) next_game_ = GetEngineDirectory() + "/games/" + name;
}

// Only records the request. RunMainScript tests it after the main script, and the caller reads it
// once RunGame has returned.
void CGameEngine::RequestRestart() { restart_ = true; }

// Null between runs, and also during a run when no hook creates a map engine.
CMapEngine* CGameEngine::GetMapEngineInstance() { return map_engine_; }

void CGameEngine::CollectScriptGarbage() {
    if (script_host_) script_host_->CollectGarbage();
}
