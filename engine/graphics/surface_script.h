// The surface object ("surface") of the script interface: a CSurface in main
// memory that scripts draw on, transform and turn into images; and
// CreateSurface, LoadSurface and GrabSurface.
#pragma once

#include "engine/script/binding_script.h"

class CSurface;

// A new surface object taking over surface (deleted with the object, or at
// once when the object cannot be made; nullptr then, nothing reported).
JSObject* NewSurfaceObject(JSContext* cx, CSurface* surface);

// The surface of argument index; false after reporting "Invalid surface
// object" and the argument message with the type word "Surface".
bool ArgToSurface(ScriptCall& call, unsigned index, CSurface** surface);

void RegisterSurfaceScript();
