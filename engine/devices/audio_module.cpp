// The module's two devices and how engine.ini's Audio settings open them.
#include <strings.h>

#include <cstdio>

#include "engine/devices/audio.h"
#include "engine/devices/audio_device.h"
#include "engine/devices/audio_midi.h"
#include "engine/devices/audio_quiet.h"

namespace {

AudioRef<AudioDevice>& Device() {
    static AudioRef<AudioDevice> device;
    return device;
}

AudioRef<MidiDevice>& Midi() {
    static AudioRef<MidiDevice> midi;
    return midi;
}

// "directsound" (the name engine.ini has always used) is the system's
// default output; "null" is the null device; anything else is an OpenAL
// device name.
AudioDevice* OpenNamedDevice(const std::string& driver) {
    if (strcasecmp(driver.c_str(), "null") == 0) return AudioDevice::OpenNull(true);
    return AudioDevice::OpenSystem(strcasecmp(driver.c_str(), "directsound") == 0 ? "" : driver);
}

}  // namespace

AudioDevice* GetAudioDevice() { return Device().get(); }

MidiDevice* GetMidiDevice() { return Midi().get(); }

void SetAudioDevice(AudioDevice* device, bool with_midi) {
    CloseAudio();
    Device() = AudioRef<AudioDevice>(device);
    if (device != nullptr) {
        MidiDevice* midi = with_midi ? MidiDevice::OpenDefault() : nullptr;
        Midi() = AudioRef<MidiDevice>(midi != nullptr ? midi : MidiDevice::OpenNull());
    }
}

bool OpenAudio(int preference, const std::string& driver) {
    QuietenAudioLibraries();
    CloseAudio();
    AudioDevice* device = nullptr;
    MidiDevice* midi = nullptr;
    switch (preference) {
        case 0:
            device = OpenNamedDevice(driver);
            if (device == nullptr) {
                std::fprintf(stderr, "Audio: no output device '%s', playing into the null device\n",
                             driver.c_str());
                device = AudioDevice::OpenNull(true);
            }
            midi = MidiDevice::OpenDefault();
            if (midi == nullptr) midi = MidiDevice::OpenNull();
            break;
        case 1:
            device = OpenNamedDevice(driver);
            midi = MidiDevice::OpenDefault();
            break;
        case 2:
            device = AudioDevice::OpenNull(true);
            midi = MidiDevice::OpenNull();
            break;
        default:
            break;
    }
    Device() = AudioRef<AudioDevice>(device);
    Midi() = AudioRef<MidiDevice>(midi);
    if (device != nullptr && midi != nullptr) return true;
    // Nothing stays half open.
    CloseAudio();
    return false;
}

void CloseAudio() {
    // Sounds still held keep their device object, silent; its OpenAL
    // device and thread go now.
    if (Device()) Device()->Close();
    Device().reset();
    Midi().reset();
}

std::string GetAudioDeviceName() { return Device() ? Device()->name() : std::string(); }

bool HasMidiSynthesizer() { return Midi() && !Midi()->IsNull(); }

CMidiStream* OpenMidi(const std::string& path) {
    if (!Midi() || !Device()) return nullptr;
    return Midi()->Open(Device().get(), path);
}
