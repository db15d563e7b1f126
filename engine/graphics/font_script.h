// The font object ("font") of the script interface, LoadFont and
// GetSystemFont.
#pragma once

#include "drivers/common/video_driver.h"
#include "engine/script/binding_script.h"

class CFont;

// The font and colour mask of a font object argument; false after reporting
// "Invalid font object" (or "Invalid font object magic" for an object of
// another kind) and the argument message. The surface methods that draw text
// take their font this way.
bool ArgToFont(ScriptCall& call, unsigned index, CFont** font, PixelRGBA* mask);

void RegisterFontScript();
