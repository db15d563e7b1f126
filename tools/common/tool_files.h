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
// Makes a write past the file size limit (ulimit -f) fail like a write to a
// full disk, reported by name, instead of killing the tool. Called first by
// every tool's main.
void IgnoreFileSizeSignal();
// A decimal integer from low to high, the whole text; false otherwise.
bool ParseIntInRange(const std::string& text, long low, long high, int* out);
// Prints "<tool>: <message>" to standard error and returns 1 (the exit code).
int ToolFailure(const char* tool, const std::string& message);
