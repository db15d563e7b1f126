// CGameEngine: loading resources by their script-level names.

#include <cstring>
#include <memory>

#include "engine/devices/video.h"
#include "engine/graphics/surface.h"
#include "engine/map/spriteset_resource.h"
#include "engine/platform/directories.h"
#include "engine/services/game_engine.h"
#include "engine/services/log.h"
#include "engine/services/resource_hooks.h"
#include "engine/storage/resource_path.h"

namespace {

// Resolves name under folder, calls load with the path, and leaves the
// engine directory again when the name entered it.
template <class Result, class Load>
Result LoadResolved(const std::string& name, const char* folder, Load load) {
    std::string path;
    bool entered = false;
    // A name that does not resolve yields Result(), which is nullptr for the pointer types used
    // here, and load is never called.
    if (!ResolveResourcePath(name, folder, &path, &entered)) return Result();
    // The path may be relative to the engine directory that resolving has just entered, so load
    // has to finish its file access before LeaveDirectory; swapping the two steps would look for
    // the file in the wrong folder.
    Result result = load(path);
    if (entered) LeaveDirectory();
    return result;
}

// Sounds are read from the folder sounds without the "/common/" and "~/"
// rules, but never from outside the game folder.
IFile* OpenSoundsFile(IFileSystem& file_system, const std::string& name) {
    std::string path;
    // The folder is put in front before resolving, so the check covers the whole path and a name
    // such as "../x" is judged as "sounds/../x".
    if (!ResolveGamePath("sounds/" + name, &path)) return nullptr;
    return file_system.Open(path.c_str(), FILE_READ);
}

// The match is case-sensitive, and the length test comes first because text.size() - length would
// wrap around for a shorter text. For "a.mid" and ".midi" both lengths are 5, so the comparison
// starts at 0 and fails on the first character.
bool EndsWith(const std::string& text, const char* suffix) {
    size_t length = std::strlen(suffix);
    return text.size() >= length && text.compare(text.size() - length, length, suffix) == 0;
}

}  // namespace

// --- Logs -------------------------------------------------------------------------

CLog* CGameEngine::CreateLogFile(const std::string& name) {
    // Opening a log for appending creates a missing file but not a missing folder, so the folder
    // has to exist first.
    CreateGameFolder("logs");
    std::string path;
    if (!ResolveGamePath("logs/" + name, &path)) return nullptr;
    auto log = std::make_unique<CLog>();
    // On failure the unique_ptr frees the CLog; on success release() passes it to the caller, who
    // gives it back through DestroyLogFile.
    if (!log->Open(path.c_str())) return nullptr;
    return log.release();
}

// Deleting the log also closes it, since the destructor of CLog writes the closing line; a null
// log is harmless here.
void CGameEngine::DestroyLogFile(CLog* log) { delete log; }

// --- Spritesets ---------------------------------------------------------------------

SpritesetResource* CGameEngine::AcquireSpriteset(const std::string& name) {
    // Both driver functions are required up front because the resource is handed the pair: one to
    // make its images and one to destroy them.
    const VideoDriverTable& driver = GetVideoDriver();
    if (driver.CreateImage == nullptr || driver.DestroyImage == nullptr) return nullptr;
    std::string path;
    bool entered = false;
    if (!ResolveResourcePath(name, "spritesets/", &path, &entered)) return nullptr;
    // A name under /common/ and a name in the game folder may resolve to the
    // same relative path; the engine directory keeps them apart.
    std::string key = entered ? GetEngineDirectory() + "/" + path : path;
    // The loader runs only when the key is not cached yet, and it runs inside Acquire, while the
    // engine directory is still entered if the name led there. That is why LeaveDirectory comes
    // after this call, on a hit as well as on a miss.
    SpritesetResource* spriteset = spritesets_.Acquire(key, [&]() -> SpritesetResource* {
        auto loaded = std::make_unique<CSpriteset>();
        // A failed load returns null, which the cache does not store, so the next request for the
        // same name tries the disk again.
        if (!loaded->Load(file_system_, path.c_str())) return nullptr;
        return SpritesetResource::Create(std::move(loaded), DriverImageFunctions{driver.CreateImage, driver.DestroyImage},
                                         path);
    });
    if (entered) LeaveDirectory();
    return spriteset;
}

// Gives back one Acquire; the cache lets go of the spriteset when the count for its key reaches
// zero.
void CGameEngine::ReleaseSpriteset(SpritesetResource* spriteset) { spritesets_.Release(spriteset); }

// --- Fonts and window styles -----------------------------------------------------------

CFont* CGameEngine::GetSystemFontObject() { return system_font_; }

CFont* CGameEngine::LoadFontFile(const std::string& name) {
    const ResourceHooks& hooks = GetResourceHooks();
    // Without a loader the answer is null before the name is resolved, so no directory is entered.
    if (hooks.load_font == nullptr) return nullptr;
    return LoadResolved<CFont*>(name, "fonts/",
                                [&](const std::string& path) { return hooks.load_font(file_system_, path.c_str()); });
}

void CGameEngine::DestroyFontObject(CFont* font) {
    // A null font is accepted, so the result of a failed load can be passed in unchecked.
    if (font != nullptr && GetResourceHooks().destroy_font != nullptr) GetResourceHooks().destroy_font(font);
}

CWindowStyle* CGameEngine::GetSystemWindowStyleObject() { return system_window_style_; }

CWindowStyle* CGameEngine::LoadWindowStyleFile(const std::string& name) {
    const ResourceHooks& hooks = GetResourceHooks();
    if (hooks.load_window_style == nullptr) return nullptr;
    // The lambda runs before LoadResolved returns, so capturing hooks by reference is sound.
    return LoadResolved<CWindowStyle*>(name, "windowstyles/", [&](const std::string& path) {
        return hooks.load_window_style(file_system_, path.c_str());
    });
}

void CGameEngine::DestroyWindowStyleObject(CWindowStyle* style) {
    if (style != nullptr && GetResourceHooks().destroy_window_style != nullptr)
        GetResourceHooks().destroy_window_style(style);
}

// --- Sounds -------------------------------------------------------------------------------

CSound* CGameEngine::LoadSoundFile(const std::string& name, bool streaming) {
    const ResourceHooks& hooks = GetResourceHooks();
    // The hook is tested before the file is opened, because the sound takes over the file: opened
    // first, it would have no owner if the hook were empty.
    if (hooks.load_sound == nullptr) return nullptr;
    IFile* file = OpenSoundsFile(file_system_, name);
    // From here on the file belongs to the hook, so it is not closed in this function.
    return file != nullptr ? hooks.load_sound(file, streaming) : nullptr;
}

CSoundEffect* CGameEngine::LoadSoundEffectFile(const std::string& name, int kind) {
    const ResourceHooks& hooks = GetResourceHooks();
    if (hooks.load_sound_effect == nullptr) return nullptr;
    // As in LoadSoundFile, the file is opened only once there is a hook to take it over.
    IFile* file = OpenSoundsFile(file_system_, name);
    return file != nullptr ? hooks.load_sound_effect(file, kind) : nullptr;
}

// Works on an audio file the caller already has, so no name is resolved; without the hook the
// result is null and the file is left untouched.
CSound* CGameEngine::OpenSoundFromFile(IAudioFile* file, bool streaming) {
    const ResourceHooks& hooks = GetResourceHooks();
    return hooks.open_sound != nullptr ? hooks.open_sound(file, streaming) : nullptr;
}

CSoundEffect* CGameEngine::OpenSoundEffectFromFile(IAudioFile* file, int kind) {
    const ResourceHooks& hooks = GetResourceHooks();
    return hooks.open_sound_effect != nullptr ? hooks.open_sound_effect(file, kind) : nullptr;
}

IAudioFile* CGameEngine::CreateMemoryAudioFile(const void* buffer, int size) {
    const ResourceHooks& hooks = GetResourceHooks();
    return hooks.create_memory_audio_file != nullptr ? hooks.create_memory_audio_file(buffer, size) : nullptr;
}

CMidiStream* CGameEngine::OpenMidiFile(const std::string& name) {
    const ResourceHooks& hooks = GetResourceHooks();
    if (hooks.open_midi == nullptr) return nullptr;
    // Only these lower-case endings count as MIDI: "song.mid" passes, while "song.MID" is turned
    // down.
    bool midi = EndsWith(name, ".mid") || EndsWith(name, ".midi") || EndsWith(name, ".rmi");
    // The hook receives a bare path and no file system, so it can only reach files that the
    // default file system would serve; with another kind the answer is null.
    if (!midi || std::strcmp(file_system_.GetKind(), "default") != 0) return nullptr;
    std::string path;
    // Resolved by the same rule as OpenSoundsFile, so MIDI names also stay inside the game folder.
    if (!ResolveGamePath("sounds/" + name, &path)) return nullptr;
    return hooks.open_midi(path.c_str());
}

tSfxr* CGameEngine::CreateSynthesizer() {
    const ResourceHooks& hooks = GetResourceHooks();
    return hooks.create_synthesizer != nullptr ? hooks.create_synthesizer() : nullptr;
}

// --- Images, surfaces, animations -------------------------------------------------------------

DriverImage CGameEngine::GetSystemArrowImage() { return system_arrows_[0]; }

// The indexes match the numbering of the create_system_arrow hook: 0 arrow, 1 up, 2 down.
DriverImage CGameEngine::GetSystemUpArrowImage() { return system_arrows_[1]; }

DriverImage CGameEngine::GetSystemDownArrowImage() { return system_arrows_[2]; }

DriverImage CGameEngine::LoadImageFile(const std::string& name) {
    // The decoded pixels are needed only to create the driver image; the unique_ptr frees the
    // surface on every way out.
    std::unique_ptr<CSurface> pixels(LoadSurfaceFile(name));
    if (pixels == nullptr || GetVideoDriver().CreateImage == nullptr) return nullptr;
    return GetVideoDriver().CreateImage(pixels->GetWidth(), pixels->GetHeight(), pixels->GetPixels());
}

void CGameEngine::DestroyImageHandle(DriverImage image) {
    // Both the handle and the driver function may be missing; in either case nothing happens.
    if (image != nullptr && GetVideoDriver().DestroyImage != nullptr) GetVideoDriver().DestroyImage(image);
}

CSurface* CGameEngine::LoadSurfaceFile(const std::string& name) {
    const ResourceHooks& hooks = GetResourceHooks();
    if (hooks.decode_image == nullptr) return nullptr;
    return LoadResolved<CSurface*>(name, "images/", [&](const std::string& path) -> CSurface* {
        auto surface = std::make_unique<CSurface>();
        // A decoder that reports success but leaves an invalid surface counts as a failure too,
        // and the unique_ptr frees the surface in both cases.
        if (!hooks.decode_image(file_system_, path.c_str(), surface.get()) || !surface->IsValid()) return nullptr;
        return surface.release();
    });
}

// Counterpart of the release() in LoadSurfaceFile, which leaves the caller owning the surface.
void CGameEngine::DestroySurfaceBuffer(CSurface* surface) { delete surface; }

IAnimation* CGameEngine::LoadAnimationFile(const std::string& name) {
    const ResourceHooks& hooks = GetResourceHooks();
    if (hooks.load_animation == nullptr) return nullptr;
    return LoadResolved<IAnimation*>(name, "animations/", [&](const std::string& path) {
        return hooks.load_animation(file_system_, path.c_str());
    });
}
