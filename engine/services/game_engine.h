// CGameEngine: one game folder (or package) with everything that lives across
// its restarts. Each RunGame is one run: it reads game.gdf, sizes the screen,
// titles the window, creates the run's script host, system objects and map
// engine, evaluates the main script, calls its `game` function with the
// parameters text, shows errors full-screen, and tells which game runs next.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/services/engine_interface.h"
#include "engine/services/key_value_files.h"
#include "engine/services/spriteset_cache.h"
#include "engine/startup/game_hooks.h"
#include "engine/startup/game_list.h"
#include "engine/storage/contained_file_system.h"

class IFileSystem;
class ScriptHost;

class CGameEngine : public IEngine, public game_hooks::GameRun {
public:
    // file_system is the game's (the host's, or a package's); game_list is
    // the process-wide list of installed games. Neither is owned. Every file
    // of the game is opened through file_system with its name contained
    // (contained_file_system.h).
    CGameEngine(IFileSystem& file_system, const std::string& system_scripts_directory,
                const std::string& parameters, const std::vector<GameEntry>& game_list);
    ~CGameEngine() override;

    // One run from the working directory (the game folder). Returns the full
    // path of the game to run next, or "".
    std::string RunGame() override;
    bool RestartRequested() const override { return restart_; }

    // IEngine
    bool IsScriptLoaded(const std::string& name) override;
    bool IsSystemScriptLoaded(const std::string& name) override;
    void AddLoadedScript(const std::string& name) override;
    void AddLoadedSystemScript(const std::string& name) override;
    bool ReadScriptText(const std::string& name, std::string* text) override;
    bool ReadSystemScriptText(const std::string& name, std::string* text) override;
    ScriptHandle* CompileScript(const std::string& text, std::string* error) override;
    bool IsScriptRunning(ScriptHandle* handle) override;
    bool ExecuteScript(ScriptHandle* handle, bool* ended, std::string* error) override;
    void ReleaseScript(ScriptHandle* handle) override;
    void CollectScriptGarbage() override;
    void CopyGameList(std::vector<GameEntry>* list) override;
    void SetNextGame(const std::string& name) override;
    void RequestRestart() override;
    CMapEngine* GetMapEngineInstance() override;
    CLog* CreateLogFile(const std::string& name) override;
    void DestroyLogFile(CLog* log) override;
    SpritesetResource* AcquireSpriteset(const std::string& name) override;
    void ReleaseSpriteset(SpritesetResource* spriteset) override;
    CFont* GetSystemFontObject() override;
    CFont* LoadFontFile(const std::string& name) override;
    void DestroyFontObject(CFont* font) override;
    CWindowStyle* GetSystemWindowStyleObject() override;
    CWindowStyle* LoadWindowStyleFile(const std::string& name) override;
    void DestroyWindowStyleObject(CWindowStyle* style) override;
    CSound* LoadSoundFile(const std::string& name, bool streaming) override;
    CSoundEffect* LoadSoundEffectFile(const std::string& name, int kind) override;
    CSound* OpenSoundFromFile(IAudioFile* file, bool streaming) override;
    CSoundEffect* OpenSoundEffectFromFile(IAudioFile* file, int kind) override;
    IAudioFile* CreateMemoryAudioFile(const void* buffer, int size) override;
    CMidiStream* OpenMidiFile(const std::string& name) override;
    tSfxr* CreateSynthesizer() override;
    DriverImage GetSystemArrowImage() override;
    DriverImage GetSystemUpArrowImage() override;
    DriverImage GetSystemDownArrowImage() override;
    DriverImage LoadImageFile(const std::string& name) override;
    void DestroyImageHandle(DriverImage image) override;
    CSurface* LoadSurfaceFile(const std::string& name) override;
    void DestroySurfaceBuffer(CSurface* surface) override;
    IAnimation* LoadAnimationFile(const std::string& name) override;
    void ListGameDirectories(const std::string& path, std::vector<std::string>* names) override;
    void ListGameFiles(const std::string& path, std::vector<std::string>* names) override;
    ConfigFile* OpenKeyValueFile(const std::string& name) override;
    bool FlushKeyValueFile(ConfigFile* file) override;
    void CloseKeyValueFile(ConfigFile* file) override;
    IFile* OpenRawGameFile(const std::string& name, bool writeable) override;
    bool MakeDirectory(const std::string& name) override;
    bool DeleteDirectory(const std::string& name) override;
    bool DeleteFile(const std::string& name) override;
    bool RenameFile(const std::string& from, const std::string& to) override;

    // The host of the current run; nullptr between runs.
    ScriptHost* GetScriptHost() { return script_host_.get(); }

private:
    void CreateSystemObjects();
    void DestroySystemObjects();
    // Shows why the run cannot start (also on standard output), ends it and
    // returns the empty next-game text.
    std::string RefuseToStart(const std::string& error);
    // Runs the main script and the entry function; false with the text for
    // the error screen when the run ends on an error.
    bool RunMainScript(const std::string& script, std::string* error);
    void EndRun();
    // Developer mode: a file of the game folder changed; the run ends and
    // the game starts again.
    static void RestartForDeveloper(void* engine);

    // The game's file system behind the containment check: everything the
    // run opens (and every loader it calls) stays inside the folder it works in.
    ContainedFileSystem file_system_;
    std::string system_scripts_directory_;
    std::string parameters_;
    const std::vector<GameEntry>& game_list_;

    // Per run.
    std::unique_ptr<ScriptHost> script_host_;
    CMapEngine* map_engine_ = nullptr;
    CFont* system_font_ = nullptr;
    CWindowStyle* system_window_style_ = nullptr;
    DriverImage system_arrows_[3] = {nullptr, nullptr, nullptr};
    std::vector<std::string> loaded_scripts_;
    std::vector<std::string> loaded_system_scripts_;

    // Across restarts.
    SpritesetCache spritesets_;
    KeyValueFiles key_value_files_;
    std::string next_game_;
    bool restart_ = false;
};
