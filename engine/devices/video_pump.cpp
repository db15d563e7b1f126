// The frame flip keeps the window responsive through the platform's message
// pump. Until the platform module provides it, pending events stay queued.
#include "engine/devices/video_state.h"

#if __has_include("engine/platform/message_pump.h")
#include "engine/platform/message_pump.h"
void VideoPumpMessages() { PumpMessages(); }
#else
void VideoPumpMessages() {}
#endif
