// Script values as a browser's console shows them: strings as they are,
// numbers, booleans, null and undefined by name, objects and arrays as
// JSON-like text ({a: 1, b: "x"}, [1, 2]), functions as [Function: name],
// a cycle as [Circular], and what lies deeper than a few levels as [Object]
// or [Array].
//
// Formatting runs no script: getters are shown as [Getter], a proxy shows its
// target without running its traps, and only the engine's own objects have
// their (native) properties read. The work is bounded: a few levels deep, at
// most kMaxEntries entries of each object and a fixed number of values in
// all, whatever the value holds.
#pragma once

#include <jsapi.h>

#include <string>

// The arguments of one console call as one line: a first argument that is a
// string may hold substitutions (%s %d %i %f %o %O %j %c, %% for a percent
// sign); the other arguments follow, separated by blanks.
std::string FormatConsoleArguments(JSContext* cx, const JS::CallArgs& args);

// One value as the console shows a result (strings quoted when quoted is
// set, as a console shows the value of an evaluated line).
std::string FormatConsoleValue(JSContext* cx, JS::HandleValue value, bool quoted);
