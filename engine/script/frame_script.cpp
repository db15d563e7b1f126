// FlipScreen, SetFrameRate, GetFrameRate: a script's own frame loop, paced
// by the frame limiter of its game run.

#include "engine/script/binding_script.h"

namespace {

bool FlipScreen(ScriptCall& call) {
    call.host.frame.FlipScreen();
    return call.Done();
}

bool SetFrameRate(ScriptCall& call) {
    int fps = 0;
    if (!call.Int(0, &fps)) return false;
    // The limiter is part of the host state, so the rate holds for later scripts of the same host,
    // while a new host starts with a fresh limiter.
    call.host.frame.SetFrameRate(fps);
    return call.Done();
}

bool GetFrameRate(ScriptCall& call) { return call.ReturnInt(static_cast<int>(call.host.frame.GetFrameRate())); }

const ScriptFunction kFunctions[] = {
    {"FlipScreen", 0, FlipScreen, kMinimumArity,
     "(): void - Shows the frame drawn so far and waits for the frame rate."},
    {"SetFrameRate", 1, SetFrameRate, kMinimumArity,
     "(fps: number): void - Frames a second FlipScreen keeps to; 0 for no limit."},
    {"GetFrameRate", 0, GetFrameRate, kMinimumArity,
     "(): number - The frame rate set with SetFrameRate."},
};

}  // namespace

// The extern declaration in host_state_script.h gives this const object external linkage, which
// host_script.cpp needs to list it among the built-in modules.
const ScriptModule kFrameScriptModule(kFunctions);
