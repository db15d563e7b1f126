// The colour ("color") and colour-matrix ("colormatrix") objects of the
// script interface, and CreateColor, BlendColors, BlendColorsWeighted and
// CreateColorMatrix.
#pragma once

#include "drivers/common/video_driver.h"
#include "engine/graphics/color.h"
#include "engine/script/binding_script.h"

// A new colour object holding color; nullptr when out of memory (nothing
// reported).
JSObject* NewColorObject(JSContext* cx, PixelRGBA color);

// The colour of a colour object; reports "Invalid color object" and gives
// transparent black for anything else.
bool ConvertToColor(JSContext* cx, JS::HandleValue value, PixelRGBA* color);

// Argument index as a colour or a colour matrix; false after reporting the
// converter's message and the argument message ("Color", "ColorMatrix").
bool ArgToColor(ScriptCall& call, unsigned index, PixelRGBA* color);
bool ArgToColorMatrix(ScriptCall& call, unsigned index, ColorMatrix* matrix);

void RegisterColorScript();
