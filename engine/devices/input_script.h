// The keyboard, mouse and joystick functions of the script interface.
#pragma once

void RegisterInputScript();
