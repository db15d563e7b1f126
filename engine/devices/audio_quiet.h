// Keeps the audio libraries from writing their own diagnostics to standard
// error: on a machine without a sound card ALSA and OpenAL Soft print several
// lines each before the engine's one-line notice says what happened. A user
// who sets ALSOFT_LOGLEVEL gets both libraries' messages as they come.
#pragma once

// Idempotent; call before the first OpenAL function.
void QuietenAudioLibraries();
