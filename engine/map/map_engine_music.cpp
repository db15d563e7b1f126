// CMapEngine: the map's music, a streamed sound or a MIDI stream (the first
// entry of an .m3u playlist), kept playing across maps that name the same
// music. Sounds are opened through the engine services and played through
// the audio module's entries of the resource hooks.

#include <cstring>

#include "engine/map/map_engine.h"
#include "engine/services/engine_interface.h"
#include "engine/services/resource_hooks.h"
#include "engine/storage/resource_path.h"

namespace {

bool EndsWith(const std::string& text, const char* suffix) {
    const size_t length = std::strlen(suffix);
    return text.size() >= length && text.compare(text.size() - length, length, suffix) == 0;
}

bool IsMidiName(const std::string& name) {
    return EndsWith(name, ".mid") || EndsWith(name, ".midi") || EndsWith(name, ".rmi");
}

}  // namespace

int CMapEngine::GetMusicType() const {
    if (sound_ != nullptr) return MAP_MUSIC_SOUND;
    if (midi_ != nullptr) return MAP_MUSIC_MIDI;
    return MAP_MUSIC_NONE;
}

void CMapEngine::ReleaseMusic() {
    const ResourceHooks& hooks = GetResourceHooks();
    if (sound_ != nullptr && hooks.release_sound != nullptr) hooks.release_sound(sound_);
    if (midi_ != nullptr && hooks.release_midi != nullptr) hooks.release_midi(midi_);
    sound_ = nullptr;
    midi_ = nullptr;
}

void CMapEngine::StopMusic() {
    const ResourceHooks& hooks = GetResourceHooks();
    if (sound_ != nullptr && hooks.stop_sound != nullptr) hooks.stop_sound(sound_);
    if (midi_ != nullptr && hooks.stop_midi != nullptr) hooks.stop_midi(midi_);
}

bool CMapEngine::StartMapMusic() {
    const std::string name = map_.music;
    const std::string music_error = "Could not load background music '" + name + "'";
    if (!name.empty() && name != music_name_) {
        ReleaseMusic();
        // The name comes from the map file: it follows the script path rules.
        if (!IsValidPath(name, false)) return Fail(music_error);
        if (EndsWith(name, ".m3u")) {
            playlist_.clear();
            const ResourceHooks& hooks = GetResourceHooks();
            if (hooks.read_playlist == nullptr || !hooks.read_playlist(("sounds/" + name).c_str(), &playlist_))
                return Fail("Could not load playlist '" + name + "'");
            // Only the first entry is ever played.
            if (!playlist_.empty()) {
                const std::string& first = playlist_[0];
                if (!IsValidPath(first, false)) return Fail(music_error);
                if (IsMidiName(first)) midi_ = engine_->OpenMidiFile(first);
                else sound_ = engine_->LoadSoundFile(first, false);
            }
        } else {
            if (IsMidiName(name)) midi_ = engine_->OpenMidiFile(name);
            else sound_ = engine_->LoadSoundFile(name, true);
            if (sound_ == nullptr && midi_ == nullptr) return Fail(music_error);
        }
    }
    if (name != music_name_) {
        const ResourceHooks& hooks = GetResourceHooks();
        if (!name.empty()) {
            if (sound_ != nullptr && hooks.play_sound != nullptr) hooks.play_sound(sound_, true);
            if (midi_ != nullptr && hooks.play_midi != nullptr) hooks.play_midi(midi_, true);
        } else {
            // A map without music: nothing is map music any more, so the
            // type and the music object say none.
            StopMusic();
            ReleaseMusic();
        }
        music_name_ = name;
    }
    return true;
}
