// The animation object ("animation") of the script interface and
// LoadAnimation: an animation decoded frame by frame into an RGBA buffer
// that is drawn straight onto the screen.
#pragma once

void RegisterAnimationScript();
