// The synthesizer's two outputs: a WAV file, and a sound effect of the audio
// module.
#include "engine/devices/audio.h"
#include "engine/devices/sfxr.h"
#include "engine/storage/default_file_system.h"

bool tSfxr::ExportWav(const std::string& path) {
    // All or nothing: the file holds either its old content or the new.
    const std::vector<uint8_t> wav = RenderWav();
    return GetHostFileSystem().ReplaceContents(path.c_str(), wav.data(), static_cast<int>(wav.size()));
}

CSoundEffect* tSfxr::MakeSoundEffect(int type) {
    const std::vector<uint8_t> wav = RenderWav();
    AudioRef<IAudioFile> file(CreateMemoryAudioFile(wav.data(), static_cast<int>(wav.size())));
    if (!file) return nullptr;
    return OpenSoundEffect(file.get(), type == SE_MULTIPLE ? SE_MULTIPLE : SE_SINGLE);
}
