// The image object ("image") of the script interface: a handle to a driver
// image, drawn on the screen and never changed. LoadImage and GrabImage make
// them; other modules wrap their own driver images with NewImageObject.
#pragma once

#include <cstddef>

#include "drivers/common/video_driver.h"
#include "engine/script/binding_script.h"

// A new image object for image, with read-only `width` and `height` taken
// from the driver now. An owned image is destroyed with the object; one that
// is not (a system arrow, a spriteset's frame) must outlive the object.
// nullptr when the object cannot be made (nothing reported); an owned image
// is destroyed then.
JSObject* NewImageObject(JSContext* cx, DriverImage image, bool owns);

// What a driver image of that size costs, for the collector's count of the
// native memory objects hold (see ScriptRecord::NativeBytes): the texture
// and the pixels the drivers keep beside it.
inline size_t DriverImageBytes(int width, int height) {
    return 2 * static_cast<size_t>(width) * static_cast<size_t>(height) * sizeof(PixelRGBA);
}

// The driver image of an image object, else nullptr (nothing reported).
DriverImage ImageOfObject(JSObject* object);

// The driver image of argument index; false after reporting "Invalid image
// object" and the argument message with the type word "Image".
bool ArgToImage(ScriptCall& call, unsigned index, DriverImage* image);

// A grab rectangle cut to the screen: a negative x or y moves the edge to 0
// and shortens the size by as much, and the size stops at the screen's right
// and bottom edges. The size may end up 0 or negative (nothing on screen).
void ClipToScreen(int* x, int* y, int* w, int* h);

void RegisterImageScript();
