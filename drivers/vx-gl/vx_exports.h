// The nine exports of vx-gl beyond the video driver contract: configuration,
// an image without a kept pixel copy, and shader helpers. The program never
// calls them; a host that wants the configuration calls ReadConfig before
// InitVideoDriver.
#pragma once

#include <cstdio>

#include "drivers/common/video_driver.h"

#pragma GCC visibility push(default)
extern "C" {

// Reads and applies a seven-byte configuration from an open stream.
bool ReadConfig(FILE* file);
// Writes the default configuration to path.
bool WriteDefaultConfig(const char* path);
// Kept for configuration tools; does nothing.
void ConfigureDriver(int argument);
// An image whose texture is the pixels as they are, with no pixel copy kept.
DriverImage CreateImageNerd(int width, int height, const PixelRGBA* pixels);
// Compiles and links the built-in shader program.
unsigned int LoadEmbeddedShader();
unsigned int XS_CreateShader(const char* source, unsigned int type);
unsigned int XS_CreateProgram(unsigned int fragment, unsigned int vertex);
// A program described by a key/value file in the shader folder, sources
// from the shader source folder (TALVEK_VXGL_SHADERS and
// TALVEK_VXGL_SHADER_SOURCES; both default to shaders/ beside the library).
unsigned int XS_LoadShader(const char* name);
// The same, sources from the shader folder itself.
unsigned int XS_LoadSystemShader(const char* name);

}  // extern "C"
#pragma GCC visibility pop
