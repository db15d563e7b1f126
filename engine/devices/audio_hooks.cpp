// How the engine services reach the audio module and the synthesizer.
#include <new>

#include "engine/devices/audio.h"
#include "engine/devices/sfxr.h"
#include "engine/services/resource_hooks.h"

namespace {

CSound* LoadSoundHook(IFile* file, bool streaming) {
    AudioRef<IAudioFile> audio_file(CreateAudioFile(file));
    return OpenSound(audio_file.get(), streaming);
}

CSoundEffect* LoadSoundEffectHook(IFile* file, int kind) {
    AudioRef<IAudioFile> audio_file(CreateAudioFile(file));
    return OpenSoundEffect(audio_file.get(), kind);
}

CMidiStream* OpenMidiHook(const char* path) { return OpenMidi(path); }

tSfxr* CreateSynthesizerHook() { return new (std::nothrow) tSfxr(); }

}  // namespace

void InstallAudioHooks() {
    ResourceHooks& hooks = GetResourceHooks();
    hooks.load_sound = LoadSoundHook;
    hooks.load_sound_effect = LoadSoundEffectHook;
    hooks.open_sound = OpenSound;
    hooks.open_sound_effect = OpenSoundEffect;
    hooks.create_memory_audio_file = CreateMemoryAudioFile;
    hooks.open_midi = OpenMidiHook;
    hooks.create_synthesizer = CreateSynthesizerHook;
}
