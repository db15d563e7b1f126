#include "engine/devices/audio_quiet.h"

#include <dlfcn.h>

#include <cstdlib>

namespace {

// ALSA's error handler type: file, line, function, error number, format, ...
using AlsaErrorHandler = void (*)(const char*, int, const char*, int, const char*, ...);
using AlsaSetHandler = int (*)(AlsaErrorHandler);

void IgnoreAlsaError(const char*, int, const char*, int, const char*, ...) {}

// OpenAL Soft loads libasound itself; the same library, opened here, takes a
// handler that drops its messages. Without ALSA there is nothing to quieten.
void QuietenAlsa() {
    void* alsa = dlopen("libasound.so.2", RTLD_LAZY | RTLD_LOCAL);
    if (alsa == nullptr) return;
    auto set_handler = reinterpret_cast<AlsaSetHandler>(dlsym(alsa, "snd_lib_error_set_handler"));
    if (set_handler != nullptr) set_handler(IgnoreAlsaError);
    // Kept loaded: the handler must outlive every later use by OpenAL Soft.
}

}  // namespace

void QuietenAudioLibraries() {
    static bool done = false;
    if (done) return;
    done = true;
    if (std::getenv("ALSOFT_LOGLEVEL") != nullptr) return;
    setenv("ALSOFT_LOGLEVEL", "0", 0);
    QuietenAlsa();
}
