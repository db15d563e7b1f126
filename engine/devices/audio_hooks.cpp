// How the engine services reach the audio module and the synthesizer.
#include <new>

#include "engine/devices/audio.h"
#include "engine/devices/sfxr.h"
#include "engine/services/resource_hooks.h"
#include "engine/storage/contained_file_system.h"

namespace {

// Connects the engine's ResourceHooks table to the audio module through small functions that
// InstallAudioHooks stores in it. The loading hooks wrap an open IFile as an IAudioFile, which
// takes ownership of it, and pass that on to be opened. The local reference ends on return, so
// whatever goes on reading the file must hold its own.
CSound* LoadSoundHook(IFile* file, bool streaming) {
    AudioRef<IAudioFile> audio_file(CreateAudioFile(file));
    return OpenSound(audio_file.get(), streaming);
}

// A null file stays null through the wrapper and yields nullptr.
CSoundEffect* LoadSoundEffectHook(IFile* file, int kind) {
    AudioRef<IAudioFile> audio_file(CreateAudioFile(file));
    return OpenSoundEffect(audio_file.get(), kind);
}

CMidiStream* OpenMidiHook(const char* path) { return OpenMidi(path); }

// Yields nullptr instead of throwing when memory runs out.
tSfxr* CreateSynthesizerHook() { return new (std::nothrow) tSfxr(); }

// The map engine's music: a sound or a MIDI stream it holds one reference to.
void PlaySoundHook(CSound* sound, bool repeat) {
    sound->SetRepeat(repeat);
    sound->Play();
}
void StopSoundHook(CSound* sound) { sound->Stop(); }
void ReleaseSoundHook(CSound* sound) { sound->Release(); }
void PlayMidiHook(CMidiStream* midi, bool repeat) {
    midi->SetRepeat(repeat);
    midi->Play();
}
void StopMidiHook(CMidiStream* midi) { midi->Stop(); }
void ReleaseMidiHook(CMidiStream* midi) { midi->Release(); }
// A playlist a map names is read from the host, inside the game folder.
bool ReadPlaylistHook(const char* path, std::vector<std::string>* entries) {
    return ReadPlaylist(GetContainedHostFileSystem(), path, entries);
}

}  // namespace

void InstallAudioHooks() {
    ResourceHooks& hooks = GetResourceHooks();
    hooks.load_sound = LoadSoundHook;
    hooks.load_sound_effect = LoadSoundEffectHook;
    // Unlike the load hooks, these two take an IAudioFile the caller already has, such as one from
    // create_memory_audio_file.
    hooks.open_sound = OpenSound;
    hooks.open_sound_effect = OpenSoundEffect;
    hooks.create_memory_audio_file = CreateMemoryAudioFile;
    hooks.open_midi = OpenMidiHook;
    hooks.create_synthesizer = CreateSynthesizerHook;
    hooks.play_sound = PlaySoundHook;
    hooks.stop_sound = StopSoundHook;
    hooks.release_sound = ReleaseSoundHook;
    hooks.play_midi = PlayMidiHook;
    hooks.stop_midi = StopMidiHook;
    hooks.release_midi = ReleaseMidiHook;
    hooks.read_playlist = ReadPlaylistHook;
}
