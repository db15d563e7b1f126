// Image files in the common formats, through SDL2_image. Reading detects the
// format by content and reads through our file interface, so images load
// from any file system (host folders and package archives alike); writing
// picks the format by the file name's extension.
#pragma once

#include <string>

#include "engine/storage/file_system.h"

class CSurface;
struct SDL_RWops;

// An SDL stream over an open file; the file stays the caller's and is not
// closed with the stream. Seeking reports failure unless the file ends up
// exactly where it was asked to go.
SDL_RWops* OpenImageStream(IFile& file);

// Decodes path into surface (its size, pixels as RGBA; its blend mode stays).
// Prints "Could not open image file: %s" when the file cannot be opened, and
// why a file is refused before decoding: a declared size beyond
// kMaxImageSide per side or kMaxImagePixels in all ("Image too large: ..."),
// or a format whose size cannot be read first ("Image format not supported:
// ..."). An undecodable file fails silently. On failure surface is unchanged.
bool ReadImageFile(IFileSystem& file_system, const std::string& path, CSurface* surface);

// Writes the surface to filename (relative to the working directory) as PNG,
// JPEG (".jpg", ".jpeg") or BMP by the extension, letter case ignored,
// through the host file system, so the file is replaced all at once. Any
// other extension (which creates no file), an empty surface or a failed
// write returns false and leaves an existing file as it was.
bool WriteImageFile(const CSurface& surface, const std::string& filename);

// Fills the image entry of the engine services' resource hooks.
void InstallImageFileHooks();
