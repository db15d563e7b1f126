// Which of SDL's video back-ends the engine lets SDL try.
#pragma once

// When the user names none (SDL_VIDEODRIVER unset), leaves out the Wayland
// back-end where it cannot reach a compositor anyway (no WAYLAND_DISPLAY
// path or socket and no XDG_RUNTIME_DIR): its client library would print
// an error of its own while SDL goes on to the next back-end. Call before
// SDL's video starts.
void SkipUnreachableVideoBackends();
