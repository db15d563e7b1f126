// Messages to the person at the machine: a modal box captioned "Talvek" with a
// single OK button, and always the same text on standard error so that logs and
// headless runs show it.
#pragma once

#include <string>

void ShowMessage(const std::string& text);

// False when no box can or should be shown: no display (SDL's video back-end,
// or SDL_VIDEODRIVER before SDL is up, is offscreen or dummy, or neither
// DISPLAY nor WAYLAND_DISPLAY is set), or an unattended run (TALVEK_INPUT is
// set), where a box would wait forever. The video drivers follow it too.
bool MessageBoxesAllowed();
