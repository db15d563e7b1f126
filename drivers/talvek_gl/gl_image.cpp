// Images: the driver's own copy of the pixels and a texture padded to powers
// of two (reduced when it exceeds the largest texture the context allows).
#include <cmath>
#include <cstring>
#include <new>
#include <vector>

#include "drivers/talvek_gl/gl_state.h"

namespace talvek_gl {
namespace {

// Keeps each image twice, as a pixel array in memory and as a texture built from it. Creation goes
// through AllocateImage, a fill of the pixels, then FinishImage, which uploads at once, or
// FinishImageUnuploaded, which leaves that to EnsureTexture. The pixel array is the master copy:
// locking hands it out, cloning copies it, and the texture is rebuilt from it after a change or in
// a new context. The image's generation, compared with the one in g_state, tells whether its
// texture name is usable.
constexpr int kLargestTextureSide = 1 << 30;

// Side of the texture holding a side of n pixels (n ≥ 1).
int TextureSide(int n) {
    // Powers of two return here exactly, since a rounding error in the logarithms below could push
    // one up to the next power. Others round up: 100 gives about 6.64, then 7, then 128.
    if ((n & (n - 1)) == 0) return n;
    return static_cast<int>(std::pow(2.0, std::ceil(std::log10(static_cast<double>(n)) / std::log10(2.0))));
}

// Channels are summed as int, so 255 + 255 does not wrap; halves round down, 255 and 0 giving 127.
PixelRGBA Average(PixelRGBA a, PixelRGBA b) {
    return PixelRGBA{static_cast<uint8_t>((a.red + b.red) >> 1), static_cast<uint8_t>((a.green + b.green) >> 1),
                     static_cast<uint8_t>((a.blue + b.blue) >> 1), static_cast<uint8_t>((a.alpha + b.alpha) >> 1)};
}

}  // namespace

// One pass without branches, which the compiler vectorises: the union and the
// intersection of all alpha bits.
int ClassifyAlpha(int width, int height, const PixelRGBA* pixels) {
    const size_t count = static_cast<size_t>(width) * static_cast<size_t>(height);
    uint8_t any = 0;
    uint8_t all = 255;
    for (size_t i = 0; i < count; ++i) {
        any |= pixels[i].alpha;
        all &= pixels[i].alpha;
    }
    // Tested first so that an image without pixels, where all is still 255, counts as transparent.
    if (any == 0) return ALPHA_TRANSPARENT;
    return all == 255 ? ALPHA_OPAQUE : ALPHA_MIXED;
}

bool UploadTexture(TextureImage* image) {
    // An empty image still gets a (never drawn) texture of one texel.
    const int width = image->width > 0 ? image->width : 1;
    const int height = image->height > 0 ? image->height : 1;
    // Checked before rounding up, because the next power of two above this limit does not fit in
    // an int.
    if (width > kLargestTextureSide || height > kLargestTextureSide) return false;
    int tw = TextureSide(width);
    int th = TextureSide(height);

    std::vector<PixelRGBA> buffer;
    const PixelRGBA* texels = image->pixels;
    try {
        // Compared with the image's real size, not the adjusted one, so an empty image also takes
        // this path and gets its texel from the zeroed buffer.
        if (tw != image->width || th != image->height) {
            // Padding is zeroed rather than left undefined; it is never sampled.
            buffer.assign(static_cast<size_t>(tw) * th, PixelRGBA{0, 0, 0, 0});
            for (int row = 0; row < image->height; ++row) {
                std::memcpy(&buffer[static_cast<size_t>(row) * tw], image->pixels + static_cast<size_t>(row) * image->width,
                            static_cast<size_t>(image->width) * sizeof(PixelRGBA));
            }
            texels = buffer.data();
        }
        int reduce_x = 1;
        int reduce_y = 1;
        while (tw > g_state.max_texture_size) {
            // Without padding, texels still points at the image's own pixels; they are copied
            // first so that the averaging never alters them.
            if (buffer.empty()) buffer.assign(texels, texels + static_cast<size_t>(tw) * th);
            const int half = tw / 2;
            for (int row = 0; row < th; ++row) {
                PixelRGBA* line = &buffer[static_cast<size_t>(row) * tw];
                PixelRGBA* out = &buffer[static_cast<size_t>(row) * half];
                // Halving in place works because the write position, row * half + i, never passes
                // the read position, row * tw + 2 * i.
                for (int i = 0; i < half; ++i) out[i] = Average(line[2 * i], line[2 * i + 1]);
            }
            tw = half;
            reduce_x *= 2;
            buffer.resize(static_cast<size_t>(tw) * th);
            texels = buffer.data();
        }
        // Rows are halved after columns, so tw is already the final width here. A height of 4096
        // with a limit of 1024 takes two passes and leaves reduce_y at 4.
        while (th > g_state.max_texture_size) {
            if (buffer.empty()) buffer.assign(texels, texels + static_cast<size_t>(tw) * th);
            const int half = th / 2;
            for (int row = 0; row < half; ++row) {
                const PixelRGBA* top = &buffer[static_cast<size_t>(2 * row) * tw];
                const PixelRGBA* bottom = top + tw;
                PixelRGBA* out = &buffer[static_cast<size_t>(row) * tw];
                for (int i = 0; i < tw; ++i) out[i] = Average(top[i], bottom[i]);
            }
            th = half;
            reduce_y *= 2;
            buffer.resize(static_cast<size_t>(tw) * th);
            texels = buffer.data();
        }

        // With bilinear filtering the edge moves in by half a texel, to the centre of the last
        // used one, so the padding does not blend in. For 100 pixels in 128 texels, tex_u is
        // 0.78125, or 0.77734375 with the inset.
        const bool inset = g_state.config.scale && g_state.config.bilinear;
        const double du = inset ? 0.5 / tw : 0.0;
        const double dv = inset ? 0.5 / th : 0.0;
        image->reduced = reduce_x > 1 || reduce_y > 1;
        image->tex_u = static_cast<float>(static_cast<double>(image->width) / (static_cast<double>(tw) * reduce_x) - du);
        image->tex_v = static_cast<float>(static_cast<double>(image->height) / (static_cast<double>(th) * reduce_y) - dv);

        // Every buffer allocation comes before this, so running out of memory there leaves no
        // texture name behind.
        glGenTextures(1, &image->texture);
        glBindTexture(GL_TEXTURE_2D, image->texture);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, g_state.filter);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, g_state.filter);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, tw, th, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels);
    } catch (const std::bad_alloc&) {
        return false;
    }
    // Set only on success; after a failure the old value stays and EnsureTexture will try again.
    image->generation = g_state.generation;
    return true;
}

void ReleaseTexture(TextureImage* image) {
    if (image->generation == g_state.generation && image->texture != 0) glDeleteTextures(1, &image->texture);
    image->texture = 0;
    // No context has generation -1, so the next EnsureTexture uploads afresh.
    image->generation = -1;
}

bool EnsureTexture(TextureImage* image) {
    if (image->generation == g_state.generation) return true;
    // The name belongs to an earlier context, so it is dropped without being deleted.
    image->texture = 0;
    return UploadTexture(image);
}

TextureImage* AllocateImage(int width, int height) {
    if (width < 0 || height < 0) return nullptr;
    auto* image = new (std::nothrow) TextureImage;
    if (!image) return nullptr;
    const size_t count = static_cast<size_t>(width) * static_cast<size_t>(height);
    image->width = width;
    image->height = height;
    // At least one pixel is allocated, so the pointer refers to a real element even when a side is
    // 0.
    image->pixels = new (std::nothrow) PixelRGBA[count > 0 ? count : 1];
    if (!image->pixels) {
        delete image;
        return nullptr;
    }
    return image;
}

TextureImage* FinishImage(TextureImage* image) {
    if (!UploadTexture(image)) {
        delete[] image->pixels;
        delete image;
        return nullptr;
    }
    image->alpha_class = ClassifyAlpha(image->width, image->height, image->pixels);
    return image;
}

TextureImage* FinishImageUnuploaded(TextureImage* image) {
    // The same limit as in UploadTexture, applied now because the deferred upload would refuse
    // such an image at every draw.
    if (image->width > kLargestTextureSide || image->height > kLargestTextureSide) {
        delete[] image->pixels;
        delete image;
        return nullptr;
    }
    image->alpha_class = ClassifyAlpha(image->width, image->height, image->pixels);
    return image;
}

TextureImage* NewImage(int width, int height, const PixelRGBA* pixels) {
    if (!pixels) return nullptr;
    TextureImage* image = AllocateImage(width, height);
    if (!image) return nullptr;
    const size_t count = static_cast<size_t>(width) * static_cast<size_t>(height);
    if (count > 0) std::memcpy(image->pixels, pixels, count * sizeof(PixelRGBA));
    return FinishImage(image);
}

void FreeImage(TextureImage* image) {
    if (!image) return;
    ReleaseTexture(image);
    delete[] image->pixels;
    delete image;
}

}  // namespace talvek_gl

using namespace talvek_gl;

DriverImage CreateImage(int width, int height, const PixelRGBA* pixels) { return NewImage(width, height, pixels); }

DriverImage CloneImage(DriverImage handle) {
    auto* image = static_cast<TextureImage*>(handle);
    if (!image) return nullptr;
    // The copy comes from the pixel array, not the texture, and gets its own texture; unlocking
    // with false then spares the source a new upload.
    DriverImage clone = NewImage(image->width, image->height, LockImage(image));
    UnlockImage(image, false);
    return clone;
}

void DestroyImage(DriverImage handle) { FreeImage(static_cast<TextureImage*>(handle)); }

int GetImageWidth(DriverImage handle) { return handle ? static_cast<TextureImage*>(handle)->width : 0; }

int GetImageHeight(DriverImage handle) { return handle ? static_cast<TextureImage*>(handle)->height : 0; }

PixelRGBA* LockImage(DriverImage handle) { return handle ? static_cast<TextureImage*>(handle)->pixels : nullptr; }

void UnlockImage(DriverImage handle, bool changed) {
    auto* image = static_cast<TextureImage*>(handle);
    if (!image || !changed) return;
    // The old texture goes first, since UploadTexture overwrites the name. If the upload fails,
    // the generation stays at -1 and EnsureTexture can retry; the alpha class is updated either
    // way, as it depends only on the pixels.
    ReleaseTexture(image);
    UploadTexture(image);
    image->alpha_class = ClassifyAlpha(image->width, image->height, image->pixels);
}
