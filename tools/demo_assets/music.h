// The demo game's music, rendered by a small sequencer of ours into WAV
// files: square, triangle and sine voices with soft noise on the off-beats
// and an echo. Each tune is a loop of eight bars that joins without a click.
#pragma once

#include <string>

// Writes village.wav, woods.wav and garden.wav into folder.
bool WriteDemoMusic(const std::string& folder);
