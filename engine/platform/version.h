// The engine's version text and the date this build carries.
#pragma once

constexpr const char* kEngineVersion = "v1.6";

// Like "Jan 27 2014".
const char* GetBuildDate();
