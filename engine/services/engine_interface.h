// IEngine: the services through which everything that runs inside a game
// reaches files and resources. Script functions reach it through the script
// host, the map engine through its link. Script-level names become paths
// under the game folder here ("/common/" and "~/" prefixes, resource folders),
// and every resource is loaded through the game's file system.
//
// Loaders return nullptr ("none") or false on failure; the callers report
// their own messages.
#pragma once

#include <string>
#include <vector>

#include "drivers/common/video_driver.h"

class CFont;
class CLog;
class CMapEngine;
class CSound;
class CSoundEffect;
class CSurface;
class CWindowStyle;
class ConfigFile;
class IAnimation;
class IAudioFile;
class IFile;
class CMidiStream;
class ScriptHandle;
class SpritesetResource;
class tSfxr;
struct GameEntry;

class IEngine {
public:
    virtual ~IEngine() = default;

    // Loaded-script lists (exact byte comparison).
    virtual bool IsScriptLoaded(const std::string& name) = 0;
    virtual bool IsSystemScriptLoaded(const std::string& name) = 0;
    virtual void AddLoadedScript(const std::string& name) = 0;
    virtual void AddLoadedSystemScript(const std::string& name) = 0;
    // A game script, resolved under "scripts/".
    virtual bool ReadScriptText(const std::string& name, std::string* text) = 0;
    // A script of the engine's system/scripts folder, from the host file
    // system (also in package games).
    virtual bool ReadSystemScriptText(const std::string& name, std::string* text) = 0;

    // Compiled scripts of the current run.
    virtual ScriptHandle* CompileScript(const std::string& text, std::string* error) = 0;
    virtual bool IsScriptRunning(ScriptHandle* handle) = 0;
    virtual bool ExecuteScript(ScriptHandle* handle, bool* ended, std::string* error) = 0;
    virtual void ReleaseScript(ScriptHandle* handle) = 0;
    // A full collection of the scripts' garbage, at a moment when a pause
    // goes unseen (a change of map).
    virtual void CollectScriptGarbage() = 0;

    // Games and the run.
    virtual void CopyGameList(std::vector<GameEntry>* list) = 0;
    // The next game: engine directory + "/games/" + name.
    virtual void SetNextGame(const std::string& name) = 0;
    virtual void RequestRestart() = 0;
    virtual CMapEngine* GetMapEngineInstance() = 0;

    // Logs in the game's "logs" folder.
    virtual CLog* CreateLogFile(const std::string& name) = 0;
    virtual void DestroyLogFile(CLog* log) = 0;

    // Spritesets, shared by resolved path and reference-counted.
    virtual SpritesetResource* AcquireSpriteset(const std::string& name) = 0;
    virtual void ReleaseSpriteset(SpritesetResource* spriteset) = 0;

    // Fonts and window styles.
    virtual CFont* GetSystemFontObject() = 0;
    virtual CFont* LoadFontFile(const std::string& name) = 0;
    virtual void DestroyFontObject(CFont* font) = 0;
    virtual CWindowStyle* GetSystemWindowStyleObject() = 0;
    virtual CWindowStyle* LoadWindowStyleFile(const std::string& name) = 0;
    virtual void DestroyWindowStyleObject(CWindowStyle* style) = 0;

    // Sounds.
    virtual CSound* LoadSoundFile(const std::string& name, bool streaming) = 0;
    virtual CSoundEffect* LoadSoundEffectFile(const std::string& name, int kind) = 0;
    virtual CSound* OpenSoundFromFile(IAudioFile* file, bool streaming) = 0;
    virtual CSoundEffect* OpenSoundEffectFromFile(IAudioFile* file, int kind) = 0;
    virtual IAudioFile* CreateMemoryAudioFile(const void* buffer, int size) = 0;
    virtual CMidiStream* OpenMidiFile(const std::string& name) = 0;
    virtual tSfxr* CreateSynthesizer() = 0;

    // Images, surfaces and animations.
    virtual DriverImage GetSystemArrowImage() = 0;
    virtual DriverImage GetSystemUpArrowImage() = 0;
    virtual DriverImage GetSystemDownArrowImage() = 0;
    virtual DriverImage LoadImageFile(const std::string& name) = 0;
    virtual void DestroyImageHandle(DriverImage image) = 0;
    virtual CSurface* LoadSurfaceFile(const std::string& name) = 0;
    virtual void DestroySurfaceBuffer(CSurface* surface) = 0;
    virtual IAnimation* LoadAnimationFile(const std::string& name) = 0;

    // Folders and files of the game.
    virtual void ListGameDirectories(const std::string& path, std::vector<std::string>* names) = 0;
    virtual void ListGameFiles(const std::string& path, std::vector<std::string>* names) = 0;
    // Save files: the same name shares one open ConfigFile until it is
    // closed as often as it was opened.
    virtual ConfigFile* OpenKeyValueFile(const std::string& name) = 0;
    virtual bool FlushKeyValueFile(ConfigFile* file) = 0;
    virtual void CloseKeyValueFile(ConfigFile* file) = 0;
    virtual IFile* OpenRawGameFile(const std::string& name, bool writeable) = 0;
    virtual bool MakeDirectory(const std::string& name) = 0;
    virtual bool DeleteDirectory(const std::string& name) = 0;
    virtual bool DeleteFile(const std::string& name) = 0;
    virtual bool RenameFile(const std::string& from, const std::string& to) = 0;
};
