// How the engine services reach the modules that load each kind of resource
// (fonts, window styles, images, sounds, animations) and the map engine,
// without depending on them. Each module fills its entries once at start-up
// (from its Install function); an empty entry means the kind does not exist
// in this program yet, and the engine services answer "none" for it.
#pragma once

#include <string>
#include <vector>

#include "drivers/common/video_driver.h"

class CFont;
class CMapEngine;
class CMidiStream;
class CSound;
class CSoundEffect;
class CSurface;
class CWindowStyle;
class IAnimation;
class IAudioFile;
class IEngine;
class IFile;
class IFileSystem;
class tSfxr;
class JSObject;
struct JSContext;

struct ResourceHooks {
    // Fonts. The system font is the per-run copy of the font loaded at
    // start-up; nullptr from it is fatal for the run.
    CFont* (*create_system_font)() = nullptr;
    CFont* (*load_font)(IFileSystem& file_system, const char* path) = nullptr;
    void (*destroy_font)(CFont* font) = nullptr;
    // Word-wrapped text in the box (x, y, w, h) on the screen.
    void (*draw_text_box)(CFont* font, int x, int y, int w, int h, const std::string& text, PixelRGBA color) = nullptr;

    // Window styles, the same way.
    CWindowStyle* (*create_system_window_style)() = nullptr;
    CWindowStyle* (*load_window_style)(IFileSystem& file_system, const char* path) = nullptr;
    void (*destroy_window_style)(CWindowStyle* style) = nullptr;

    // The per-run driver image of a system arrow: 0 arrow, 1 up, 2 down.
    DriverImage (*create_system_arrow)(int which) = nullptr;

    // Image files decoded into a surface of their size.
    bool (*decode_image)(IFileSystem& file_system, const char* path, CSurface* out) = nullptr;

    // Animations, the reader chosen by the file's extension.
    IAnimation* (*load_animation)(IFileSystem& file_system, const char* path) = nullptr;

    // Sounds. The file passed in is handed over to the sound.
    CSound* (*load_sound)(IFile* file, bool streaming) = nullptr;
    CSoundEffect* (*load_sound_effect)(IFile* file, int kind) = nullptr;
    CSound* (*open_sound)(IAudioFile* file, bool streaming) = nullptr;
    CSoundEffect* (*open_sound_effect)(IAudioFile* file, int kind) = nullptr;
    IAudioFile* (*create_memory_audio_file)(const void* buffer, int size) = nullptr;
    CMidiStream* (*open_midi)(const char* path) = nullptr;
    tSfxr* (*create_synthesizer)() = nullptr;

    // What the map engine does with its music (a sound or a MIDI stream the
    // engine services opened): play it (repeating or not), stop it, and give
    // back the reference it holds. Empty entries do nothing.
    void (*play_sound)(CSound* sound, bool repeat) = nullptr;
    void (*stop_sound)(CSound* sound) = nullptr;
    void (*release_sound)(CSound* sound) = nullptr;
    void (*play_midi)(CMidiStream* midi, bool repeat) = nullptr;
    void (*stop_midi)(CMidiStream* midi) = nullptr;
    void (*release_midi)(CMidiStream* midi) = nullptr;
    // The file names a playlist lists, read through the host file system
    // (the path kept inside the game folder); false when it cannot be opened.
    bool (*read_playlist)(const char* path, std::vector<std::string>* entries) = nullptr;
    // A new sound object of the script interface holding references of its
    // own to sound and midi (either may be null); nullptr when it cannot be
    // made (nothing reported). Filled by the audio module's script binding.
    JSObject* (*new_sound_object)(JSContext* cx, CSound* sound, CMidiStream* midi) = nullptr;

    // The map engine of a game run.
    CMapEngine* (*create_map_engine)(IEngine* engine, IFileSystem* file_system) = nullptr;
    void (*destroy_map_engine)(CMapEngine* map_engine) = nullptr;
    bool (*map_engine_is_running)(CMapEngine* map_engine) = nullptr;
    // Tells a running map engine to stop at the end of its current frame.
    void (*map_engine_exit)(CMapEngine* map_engine) = nullptr;
};

inline ResourceHooks& GetResourceHooks() {
    static ResourceHooks hooks;
    return hooks;
}

// Tells the map engine to stop if it is running (Exit, Abort, RestartGame).
inline void StopRunningMapEngine(CMapEngine* map_engine) {
    const ResourceHooks& hooks = GetResourceHooks();
    if (map_engine != nullptr && hooks.map_engine_is_running != nullptr && hooks.map_engine_exit != nullptr &&
        hooks.map_engine_is_running(map_engine))
        hooks.map_engine_exit(map_engine);
}
