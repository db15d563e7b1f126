// Images as padded power-of-two textures whose first column is opaque white
// (so texture coordinate (0, 0) always samples white), with a kept copy of
// the padded texture image.
#include <algorithm>
#include <cstring>
#include <new>

#include "drivers/vx-gl/vx_exports.h"
#include "drivers/vx-gl/vx_state.h"

namespace vxgl {
namespace {

// Sides must stay below this. The widest image, 16777215 pixels, plus its white column makes
// exactly 2^24, so PaddedSide never rounds past that and its int arithmetic cannot overflow.
constexpr int kLargestSide = 1 << 24;
constexpr PixelRGBA kWhite = {255, 255, 255, 255};

// A new level 0 also means new smaller levels, made again when needed.
void UploadTexture(VxImage* image, GLuint texture, int width, int height, const PixelRGBA* texels) {
    // Draws still queued with this texture must reach OpenGL before its texels are replaced, or
    // they would show the new image.
    FlushBatchUsing(texture);
    BindTexture(texture);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels);
    // Also sets the highest level back to 0, which EnsureMipmaps may have raised; otherwise
    // smaller levels of the old content could still be sampled.
    SetTextureFilters();
    image->mipmapped = false;
}

// Corners run top left, top right, bottom right, bottom left, and skip the white column and the
// padding. A 30 × 20 image in a 32 × 32 texture gets left 1/32, right 31/32 and bottom 20/32. The
// texture sizes and first_column must be set before the call.
void WriteCoords(VxImage* image) {
    const float left = static_cast<float>(image->first_column) / image->texture_width;
    const float right = left + static_cast<float>(image->width) / image->texture_width;
    const float bottom = static_cast<float>(image->height) / image->texture_height;
    const float coords[8] = {left, 0, right, 0, right, bottom, left, bottom};
    std::copy(coords, coords + 8, image->coords);
}

bool ValidSize(int width, int height) {
    return width >= 0 && height >= 0 && width < kLargestSide && height < kLargestSide;
}

// Makes the record and a texture name, but no texture storage. The generation ties the name to the
// current context, which FreeImage checks before deleting it.
VxImage* NewRecord(int width, int height) {
    auto* image = new (std::nothrow) VxImage;
    if (!image) return nullptr;
    image->width = width;
    image->height = height;
    image->generation = g_state.generation;
    glGenTextures(1, &image->texture);
    return image;
}

}  // namespace

// Rounds up to a multiple of 32, then to a power of two, and never below 32: 0 gives 32, 33 gives
// 64, and 65 goes by way of 96 to 128. Callers pass width + 1 to leave room for the white column,
// so a 32 pixel wide image needs a 64 texel wide texture.
int PaddedSide(int n) {
    const int rounded = std::max(32, (n + 31) / 32 * 32);
    int side = 32;
    while (side < rounded) side *= 2;
    return side;
}

namespace {

// Room for the padded texture image with everything but the image's own
// pixels written: the white first column and the unused part, zeroed rather
// than left undefined.
bool AllocatePadded(int width, int height, int texture_width, int texture_height, Texels* out) {
    try {
        out->resize(static_cast<size_t>(texture_width) * texture_height);
    } catch (const std::bad_alloc&) {
        return false;
    }
    // Texels right of the image. Not negative, because texture_width was padded from width + 1.
    const size_t tail = static_cast<size_t>(texture_width - 1 - width);
    for (int row = 0; row < height; ++row) {
        PixelRGBA* line = out->data() + static_cast<size_t>(row) * texture_width;
        line[0] = kWhite;
        std::memset(line + 1 + width, 0, tail * sizeof(PixelRGBA));
    }
    std::memset(out->data() + static_cast<size_t>(height) * texture_width, 0,
                static_cast<size_t>(texture_height - height) * texture_width * sizeof(PixelRGBA));
    // Without rows the loop wrote no white texel, so the one at (0, 0) is set here, after the
    // memset that would have cleared it.
    if (height == 0) (*out)[0] = kWhite;
    return true;
}

}  // namespace

// The alphas are ANDed together, so a row gives 255 only if each of its pixels has 255; a single
// 254 makes it 254. Stride counts pixels, not bytes, and an empty image does not count as opaque.
bool AllOpaque(const PixelRGBA* first, size_t stride, int width, int height) {
    if (first == nullptr || width <= 0 || height <= 0) return false;
    for (int row = 0; row < height; ++row) {
        const PixelRGBA* line = first + static_cast<size_t>(row) * stride;
        uint8_t all = 255;
        for (int i = 0; i < width; ++i) all &= line[i].alpha;
        if (all != 255) return false;
    }
    return true;
}

// Source rows are packed without gaps, width pixels each, and land one texel to the right, behind
// the white column.
bool BuildPadded(int width, int height, const PixelRGBA* pixels, int texture_width, int texture_height,
                 Texels* out) {
    if (!AllocatePadded(width, height, texture_width, texture_height, out)) return false;
    for (int row = 0; row < height; ++row) {
        PixelRGBA* line = out->data() + static_cast<size_t>(row) * texture_width;
        if (width > 0) std::memcpy(line + 1, pixels + static_cast<size_t>(row) * width, width * sizeof(PixelRGBA));
    }
    return true;
}

// Acts on the texture bound at the time, so callers bind theirs first.
void SetTextureFilters() {
    if (g_state.config.linear_filter) {
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    } else {
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, g_state.nearest_min_filter);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    }
    // Only level 0 exists until a transformed blit needs the smaller ones.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
}

// Builds the smaller levels at most once per upload; UploadTexture clears the flag. The level
// limit is lifted before generating, since glGenerateMipmap makes levels only up to that limit.
void EnsureMipmaps(VxImage* image) {
    if (image->mipmapped || !g_state.context) return;
    FlushBatchUsing(image->texture);
    BindTexture(image->texture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 1000);
    if (gl.GenerateMipmap) gl.GenerateMipmap(GL_TEXTURE_2D);
    image->mipmapped = true;
}

bool TextureFits(int width, int height) {
    return width <= g_state.max_texture_size && height <= g_state.max_texture_size;
}

// An image larger than the context's largest texture gets none: it fails
// instead of drawing from a texture that was never loaded.
bool LoadPadded(VxImage* image, const PixelRGBA* pixels) {
    // Everything that can fail comes before the image is touched, so a false result leaves its old
    // pixels and texture in place. That matters to UnlockImage, which reloads an image already in
    // use. The image may have had another layout before, as CreateImageNerd and CloneImage make,
    // and is padded with a kept copy afterwards.
    const int texture_width = PaddedSide(image->width + 1);
    const int texture_height = PaddedSide(image->height);
    if (!TextureFits(texture_width, texture_height)) return false;
    Texels padded;
    if (!BuildPadded(image->width, image->height, pixels, texture_width, texture_height, &padded)) return false;
    image->pixels.swap(padded);
    image->texture_width = texture_width;
    image->texture_height = texture_height;
    image->first_column = 1;
    image->opaque = AllOpaque(pixels, static_cast<size_t>(image->width), image->width, image->height);
    UploadTexture(image, image->texture, texture_width, texture_height, image->pixels.data());
    WriteCoords(image);
    return true;
}

VxImage* NewPaddedImage(int width, int height, const PixelRGBA* pixels) {
    if (!pixels || !ValidSize(width, height) || !g_state.context) return nullptr;
    VxImage* image = NewRecord(width, height);
    if (!image) return nullptr;
    if (!LoadPadded(image, pixels)) {
        FreeImage(image);
        return nullptr;
    }
    return image;
}

// Lets the caller write straight into the padded copy, which saves a second buffer. The callback
// gets the first image pixel and the stride in pixels. It must write all width × height pixels,
// since AllocatePadded leaves those unset, and nothing outside them, or it would damage the white
// column and the zeroed padding.
VxImage* NewPaddedImageFilledBy(int width, int height, const std::function<void(PixelRGBA*, size_t)>& fill) {
    if (!ValidSize(width, height) || !g_state.context) return nullptr;
    const int texture_width = PaddedSide(width + 1);
    const int texture_height = PaddedSide(height);
    if (!TextureFits(texture_width, texture_height)) return nullptr;
    VxImage* image = NewRecord(width, height);
    if (!image) return nullptr;
    if (!AllocatePadded(width, height, texture_width, texture_height, &image->pixels)) {
        FreeImage(image);
        return nullptr;
    }
    PixelRGBA* texels = image->pixels.data();
    fill(texels + 1, static_cast<size_t>(texture_width));
    image->opaque = AllOpaque(texels + 1, static_cast<size_t>(texture_width), width, height);
    image->texture_width = texture_width;
    image->texture_height = texture_height;
    image->first_column = 1;
    UploadTexture(image, image->texture, texture_width, texture_height, texels);
    WriteCoords(image);
    return image;
}

void FreeImage(VxImage* image) {
    if (!image) return;
    // A texture or buffer of an earlier context died with it; its name may
    // now be another image's.
    if (image->generation == g_state.generation && g_state.context) {
        FlushBatchUsing(image->texture);
        // Deleting a bound texture makes OpenGL bind 0 in its place, and the name may be handed
        // out again. Binding the white texture first keeps bound_texture true.
        if (g_state.bound_texture == image->texture) BindTexture(g_state.white_texture);
        if (image->texture) glDeleteTextures(1, &image->texture);
    }
    delete image;
}

// Gives the image's own pixels, packed without white column or padding. They come from the kept
// copy, or from the texture if there is none, as after CreateImageNerd or CloneImage. With a 32
// texel wide texture and first_column 1, row 2 starts at 2 × 32 + 1 = 65. False means memory ran
// out.
bool ReadImagePixels(const VxImage* image, std::vector<PixelRGBA>* out) {
    const size_t width = static_cast<size_t>(image->width);
    try {
        out->resize(width * image->height);
        std::vector<PixelRGBA> texels;
        const PixelRGBA* source = image->pixels.data();
        if (image->pixels.empty()) {
            texels.resize(static_cast<size_t>(image->texture_width) * image->texture_height);
            BindTexture(image->texture);
            glPixelStorei(GL_PACK_ALIGNMENT, 4);
            glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
            source = texels.data();
        }
        for (int row = 0; row < image->height; ++row) {
            std::memcpy(out->data() + row * width,
                        source + static_cast<size_t>(row) * image->texture_width + image->first_column,
                        width * sizeof(PixelRGBA));
        }
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}

}  // namespace vxgl

using namespace vxgl;

namespace {

// Lock buffers live beside the image until UnlockImage.
struct LockEntry {
    const VxImage* image;
    std::vector<PixelRGBA> pixels;
};
// At most one entry per image. When the list grows or shrinks, entries are moved and their pixel
// buffers stay where they are, so pointers handed out for other locked images remain valid.
std::vector<LockEntry>& Locks() {
    static std::vector<LockEntry> locks;
    return locks;
}

std::vector<LockEntry>::iterator FindLock(const VxImage* image) {
    return std::find_if(Locks().begin(), Locks().end(), [image](const LockEntry& e) { return e.image == image; });
}

}  // namespace

DriverImage CreateImage(int width, int height, const PixelRGBA* pixels) {
    return NewPaddedImage(width, height, pixels);
}

// The texture has the image's exact size, with no white column, so coordinate (0, 0) samples the
// image's own first pixel. The pixel copy stays empty, which sends later reads to the texture.
DriverImage CreateImageNerd(int width, int height, const PixelRGBA* pixels) {
    if (!pixels || !ValidSize(width, height) || !g_state.context || !TextureFits(width, height)) return nullptr;
    VxImage* image = NewRecord(width, height);
    if (!image) return nullptr;
    // At least 1, because WriteCoords divides by both sides.
    image->texture_width = std::max(width, 1);
    image->texture_height = std::max(height, 1);
    image->first_column = 0;
    image->opaque = AllOpaque(pixels, static_cast<size_t>(width), width, height);
    const PixelRGBA blank = {0, 0, 0, 0};
    UploadTexture(image, image->texture, image->texture_width, image->texture_height,
                  width > 0 && height > 0 ? pixels : &blank);
    WriteCoords(image);
    return image;
}

// The clone gets no pixel copy even if the source has one; locking it reads the texture back.
DriverImage CloneImage(DriverImage handle) {
    auto* source = static_cast<VxImage*>(handle);
    if (!source || !g_state.context) return nullptr;
    VxImage* image = NewRecord(source->width, source->height);
    if (!image) return nullptr;
    image->texture_width = source->texture_width;
    image->texture_height = source->texture_height;
    image->first_column = source->first_column;
    image->opaque = source->opaque;
    WriteCoords(image);
    // Level 0 copied on the card; the smaller levels are made from it when a
    // transformed blit needs them, as the source's were.
    BindTexture(image->texture);
    // Reserves storage only; the copy below needs it in place.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, image->texture_width, image->texture_height, 0, GL_RGBA,
                 GL_UNSIGNED_BYTE, nullptr);
    // Must come before the copy: with the highest level at 0 the texture is complete, which
    // glCopyImageSubData demands of both textures.
    SetTextureFilters();
    gl.CopyTextureLevel(source->texture, image->texture, 0, image->texture_width, image->texture_height);
    BindTexture(g_state.white_texture);
    return image;
}

void DestroyImage(DriverImage handle) {
    auto* image = static_cast<VxImage*>(handle);
    if (!image) return;
    // A lock left open goes with its image. Entries are found by address, so a later image at the
    // same address would otherwise pick up the old one.
    auto lock = FindLock(image);
    if (lock != Locks().end()) Locks().erase(lock);
    FreeImage(image);
}

int GetImageWidth(DriverImage handle) { return handle ? static_cast<VxImage*>(handle)->width : 0; }

int GetImageHeight(DriverImage handle) { return handle ? static_cast<VxImage*>(handle)->height : 0; }

// Returns a packed copy, width pixels per row, that stays valid until UnlockImage or DestroyImage.
// Locking again reuses the same buffer but fills it from the image anew, so changes not yet
// unlocked are lost.
PixelRGBA* LockImage(DriverImage handle) {
    auto* image = static_cast<VxImage*>(handle);
    if (!image) return nullptr;
    auto lock = FindLock(image);
    if (lock == Locks().end()) {
        Locks().push_back(LockEntry{image, {}});
        // push_back may have moved the list, so the iterator is taken again.
        lock = Locks().end() - 1;
    }
    if (!ReadImagePixels(image, &lock->pixels)) {
        Locks().erase(lock);
        return nullptr;
    }
    // A 0 × 0 image still gets a pointer the caller may hold.
    if (lock->pixels.empty()) lock->pixels.resize(1);
    return lock->pixels.data();
}

// Without changed the edits are dropped. With it the whole image is padded and uploaded again, and
// only then is the buffer freed, because LoadPadded reads from it. An image that is not locked is
// left alone.
void UnlockImage(DriverImage handle, bool changed) {
    auto* image = static_cast<VxImage*>(handle);
    auto lock = FindLock(image);
    if (!image || lock == Locks().end()) return;
    if (changed && g_state.context) LoadPadded(image, lock->pixels.data());
    Locks().erase(lock);
}
