// The spriteset object ("spriteset") of the script interface, LoadSpriteset
// and CreateSpriteset, and the conversion of a spriteset object (or any
// script value shaped like one) back into a CSpriteset.
//
// A spriteset object is a snapshot of its resource as plain script data:
// `images` (image objects wrapping the resource's driver images, each with a
// `spriteset` property pointing back), `directions` (objects with `name` and
// `frames`, frames with `index` and `delay`), `base` (x1, y1, x2, y2, the
// unscaled base) and `filename`. Scripts may change all of it; nothing
// reaches the resource until the object is converted back.
#pragma once

#include <memory>

#include "engine/map/spriteset.h"
#include "engine/map/spriteset_module.h"
#include "engine/script/binding_script.h"

class SpritesetResource;

// A new spriteset object for resource. It takes over one use of the resource
// that the caller holds, and gives it back through the engine services
// (ReleaseSpriteset) when it is finalized, or at once when the object cannot
// be made (nullptr then, nothing reported).
JSObject* NewSpritesetObject(JSContext* cx, SpritesetResource* resource);

// The CSpriteset a script value describes, validated in full; nullptr after
// reporting the first problem found.
std::unique_ptr<CSpriteset> ArgToSpriteset(JSContext* cx, JS::HandleValue value);
// The same for argument index of a script function, which also reports the
// argument message with the type word "Spriteset".
bool ArgToSpriteset(ScriptCall& call, unsigned index, std::unique_ptr<CSpriteset>* out);
