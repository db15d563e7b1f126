// Byte arrays of the script interface (class "byte_array"): bytes read and
// written by integer index, a read-only `length`, concat and slice. Other
// bindings (raw files, compression, sockets, sounds) take and give byte
// arrays through these three calls.
#pragma once

#include "engine/script/binding_script.h"
#include "engine/storage/byte_array.h"

// Argument index as a byte array: "Invalid byte_array object" and the
// argument message with the type word "ByteArray" when it is not one.
bool ArgByteArray(ScriptCall& call, unsigned index, ByteArray** out);

// A new script byte array owning array (which must not be null). nullptr,
// with the array freed and nothing reported, when memory runs out.
JSObject* NewByteArrayObject(JSContext* cx, ByteArray* array);

// Sets the result to a new script byte array owning array, or to null when
// array is nullptr or no object can be made.
bool ReturnByteArray(ScriptCall& call, ByteArray* array);
