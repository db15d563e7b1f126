// SDL2_image over our file interface.
#include "engine/graphics/image_file.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <memory>

#include "engine/graphics/image_header.h"
#include "engine/graphics/surface.h"
#include "engine/services/resource_hooks.h"
#include "engine/storage/default_file_system.h"

namespace {

// Holds only for streams made by OpenImageStream, which stores the file in this field.
IFile& FileOf(SDL_RWops* stream) { return *static_cast<IFile*>(stream->hidden.unknown.data1); }

Sint64 StreamSize(SDL_RWops* stream) { return FileOf(stream).Size(); }

// Returns the new position or -1, as SDL expects. In a file of 100 bytes, offset -10 from the end
// gives 90.
Sint64 StreamSeek(SDL_RWops* stream, Sint64 offset, int whence) {
    IFile& file = FileOf(stream);
    Sint64 target;
    switch (whence) {
        case RW_SEEK_SET: target = offset; break;
        case RW_SEEK_CUR: target = offset + file.Tell(); break;
        case RW_SEEK_END: target = offset + file.Size(); break;
        default: return -1;
    }
    // Checked before the cast, because the file interface takes positions as int.
    if (target < 0 || target > INT32_MAX) return -1;
    file.Seek(static_cast<int>(target));
    return file.Tell() == target ? target : -1;
}

size_t StreamRead(SDL_RWops* stream, void* buffer, size_t size, size_t count) {
    // Also keeps the division at the end from dividing by zero.
    if (size == 0) return 0;
    IFile& file = FileOf(stream);
    size_t total = size * count;
    size_t done = 0;
    auto* bytes = static_cast<char*>(buffer);
    while (done < total) {
        // One request is capped at 2^30 bytes so that its length fits an int; the loop carries on
        // after short reads.
        const int got = file.Read(bytes + done, static_cast<int>(std::min<size_t>(total - done, 1 << 30)));
        if (got <= 0) break;
        done += static_cast<size_t>(got);
    }
    // SDL counts whole items: with items of 4 bytes and 10 bytes left, the result is 2, though all
    // 10 bytes were consumed.
    return done / size;
}

size_t StreamWrite(SDL_RWops* stream, const void* buffer, size_t size, size_t count) {
    if (size == 0) return 0;
    const size_t total = size * count;
    // The file takes an int length, so a larger block is refused whole instead of being written in
    // part.
    if (total > INT32_MAX) return 0;
    const int written = FileOf(stream).Write(buffer, static_cast<int>(total));
    // A negative result must become 0 before the conversion to an unsigned type.
    return written > 0 ? static_cast<size_t>(written) / size : 0;
}

int StreamClose(SDL_RWops* stream) {
    SDL_FreeRW(stream);
    return 0;
}

struct StreamCloser {
    void operator()(SDL_RWops* stream) const { SDL_RWclose(stream); }
};
// For a surface made around existing pixels, as in WriteImageFile, SDL frees only its own
// structure and leaves the pixels alone.
struct SurfaceFreer {
    void operator()(SDL_Surface* surface) const { SDL_FreeSurface(surface); }
};
using SurfacePtr = std::unique_ptr<SDL_Surface, SurfaceFreer>;

// Each format the file may be in is decoded only when its header declares a
// size within the limits; the reasons of a refusal are printed.
SurfacePtr Decode(SDL_RWops* stream, const std::string& path) {
    // The recognised format, if there is one, followed by TGA, which has no recogniser and is
    // always tried last. So there is at least one entry.
    ImageHeader candidates[2];
    const int count = ReadImageHeaders(stream, candidates);
    for (int i = 0; i < count; ++i) {
        const ImageHeader& header = candidates[i];
        if (header.status != ImageHeader::kSized || !header.WithinLimits()) continue;
        // Reading the headers or a failed first decoder has moved the position, and each decoder
        // starts from where the stream stands.
        if (SDL_RWseek(stream, 0, RW_SEEK_SET) != 0) return nullptr;
        SurfacePtr decoded(header.decode(stream));
        // The fixed byte order R, G, B, A lets ReadImageFile copy rows straight into PixelRGBA. A
        // failed conversion ends the attempt with null; the next candidate is not tried.
        if (decoded) return SurfacePtr(SDL_ConvertSurfaceFormat(decoded.get(), SDL_PIXELFORMAT_RGBA32, 0));
    }
    // Only the first candidate is reported on; a refusal of the TGA fallback behind a recognised
    // format would mislead.
    const ImageHeader& first = candidates[0];
    if (first.status == ImageHeader::kUnsupported) {
        std::printf("Image format not supported: %s (%s)\n", path.c_str(), first.format);
    } else if (first.status == ImageHeader::kSized && !first.WithinLimits()) {
        std::printf("Image too large: %s declares %lld x %lld pixels (at most %lld per side and %lld in all)\n",
                    path.c_str(), static_cast<long long>(first.width), static_cast<long long>(first.height),
                    static_cast<long long>(kMaxImageSide), static_cast<long long>(kMaxImagePixels));
    }
    return nullptr;
}

std::string LowerExtension(const std::string& filename) {
    const size_t dot = filename.rfind('.');
    const size_t slash = filename.rfind('/');
    // A dot before the last slash belongs to a folder: "shots.v1/pic" has no extension, while
    // "Pic.PNG" gives "png".
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return "";
    std::string extension = filename.substr(dot + 1);
    // tolower is undefined for negative values, which a plain char may hold.
    for (char& c : extension) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return extension;
}

bool DecodeImageHook(IFileSystem& file_system, const char* path, CSurface* out) {
    return ReadImageFile(file_system, path, out);
}

}  // namespace

// The file must outlive the stream. Release the stream with SDL_RWclose, which comes back to
// StreamClose; null means SDL could not allocate it.
SDL_RWops* OpenImageStream(IFile& file) {
    SDL_RWops* stream = SDL_AllocRW();
    if (stream == nullptr) return nullptr;
    stream->type = SDL_RWOPS_UNKNOWN;
    stream->size = StreamSize;
    stream->seek = StreamSeek;
    stream->read = StreamRead;
    stream->write = StreamWrite;
    stream->close = StreamClose;
    stream->hidden.unknown.data1 = &file;
    return stream;
}

bool ReadImageFile(IFileSystem& file_system, const std::string& path, CSurface* surface) {
    std::unique_ptr<IFile> file(file_system.Open(path.c_str(), FILE_READ));
    if (!file) {
        std::printf("Could not open image file: %s\n", path.c_str());
        return false;
    }
    std::unique_ptr<SDL_RWops, StreamCloser> stream(OpenImageStream(*file));
    if (!stream) return false;
    SurfacePtr image = Decode(stream.get(), path);
    if (!image || image->w <= 0 || image->h <= 0) return false;

    // Built apart and moved over at the end, so that every failure before then leaves the caller's
    // surface untouched.
    CSurface result(image->w, image->h);
    if (!result.IsValid()) return false;
    // SDL requires the lock before the pixels of some surfaces, such as run-length encoded ones,
    // may be read.
    if (SDL_LockSurface(image.get()) != 0) return false;
    const size_t row_bytes = static_cast<size_t>(image->w) * sizeof(PixelRGBA);
    for (int y = 0; y < image->h; ++y) {
        // Copied row by row because SDL may pad its rows: a width of 3 needs 12 bytes, but the
        // pitch can be larger, while the rows of the result are packed.
        std::memcpy(result.GetPixels() + static_cast<size_t>(y) * image->w,
                    static_cast<const uint8_t*>(image->pixels) + static_cast<size_t>(y) * image->pitch, row_bytes);
    }
    SDL_UnlockSurface(image.get());
    // Must come before the move, which replaces the old blend mode along with the rest.
    result.SetBlendMode(surface->GetBlendMode());
    *surface = std::move(result);
    return true;
}

bool WriteImageFile(const CSurface& surface, const std::string& filename) {
    if (surface.GetWidth() <= 0 || surface.GetHeight() <= 0) return false;
    const std::string extension = LowerExtension(filename);
    const bool jpeg = extension == "jpg" || extension == "jpeg";
    if (extension != "png" && extension != "bmp" && !jpeg) return false;
    // SDL only reads the pixels while saving; the const cast never writes.
    void* pixels = const_cast<PixelRGBA*>(surface.GetPixels());
    // Wraps the pixels without copying them, so the surface must stay alive and unchanged until
    // saving is done. The pitch is 4 bytes per pixel, with no padding.
    SurfacePtr image(SDL_CreateRGBSurfaceWithFormatFrom(pixels, surface.GetWidth(), surface.GetHeight(), 32,
                                                        surface.GetWidth() * 4, SDL_PIXELFORMAT_RGBA32));
    if (!image) return false;
    // Written whole or not at all: the old file stays until the new one is
    // complete on the disk.
    std::unique_ptr<IFile> file(GetHostFileSystem().Open(filename.c_str(), FILE_WRITE));
    if (!file) return false;
    bool written = false;
    // The stream lives only inside this block, so it is closed before the file is committed or
    // abandoned.
    if (std::unique_ptr<SDL_RWops, StreamCloser> stream{OpenImageStream(*file)}) {
        // The 0 tells each saver not to close the stream, which its owner does once. JPEG is saved
        // at quality 90.
        if (extension == "png") written = IMG_SavePNG_RW(image.get(), stream.get(), 0) == 0;
        else if (jpeg) written = IMG_SaveJPG_RW(image.get(), stream.get(), 0, 90) == 0;
        else written = SDL_SaveBMP_RW(image.get(), stream.get(), 0) == 0;
    }
    // The new file takes effect only here, so a failed commit is a failed write. A missing stream
    // or a failed saver goes on to Abandon.
    if (written) return file->Commit();
    file->Abandon();
    return false;
}

void InstallImageFileHooks() { GetResourceHooks().decode_image = DecodeImageHook; }
