// Files as the authoring tools read and write them: whole files at once, and
// written so that a target is never left half written (a temporary file
// beside it renamed over it).
#pragma once

#include <string>
#include <vector>

// The whole file; false with the reason in *error, also when it is no plain
// file (a device or a pipe, which could go on without end).
bool ReadWholeFile(const std::string& path, std::string* bytes, std::string* error);
// Replaces path with bytes all at once; false with the reason in *error.
bool WriteWholeFile(const std::string& path, const std::string& bytes, std::string* error);
// Prints "<tool>: <message>" to standard error and returns 1 (the exit code).
int ToolFailure(const char* tool, const std::string& message);
