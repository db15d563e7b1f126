// The MIDI device: FluidSynth with a General MIDI soundfont, rendering each
// MIDI file into a stream of the output device. Without a soundfont the MIDI
// device is the null MIDI device, which opens nothing.
#pragma once

#include <string>

#include "engine/devices/audio.h"

class AudioDevice;

class MidiDevice : public AudioObject {
public:
    // With the first soundfont found: TimGM6mb, then FluidSynth's default.
    // nullptr when none is installed.
    static MidiDevice* OpenDefault();
    // With this soundfont file; nullptr when it cannot be read.
    static MidiDevice* OpenWithSoundfont(const std::string& soundfont);
    static MidiDevice* OpenNull();

    bool IsNull() const { return soundfont_.empty(); }
    const std::string& soundfont() const { return soundfont_; }

    // A stream of the MIDI file at path (host file system) on output;
    // nullptr when this is the null MIDI device or the file is not MIDI.
    CMidiStream* Open(AudioDevice* output, const std::string& path);

private:
    explicit MidiDevice(std::string soundfont) : soundfont_(std::move(soundfont)) {}
    std::string soundfont_;
};

// The module's MIDI device, or nullptr.
MidiDevice* GetMidiDevice();
