/*
 * Holds a spriteset's surfaces as driver images, an upright one and one with its rows reversed for
 * each, under a shared reference count. Create fills both lists in step and hands out the first
 * reference; Release deletes the object at zero, and the destructor returns the images through the
 * same function table that made them. The atlases come later, on the first GetAtlas call for each
 * orientation, and are built from the surfaces, not from the driver images.
 */
#include "engine/map/spriteset_resource.h"

#include <algorithm>
#include <new>

#include "engine/map/image_atlas.h"

namespace {

// The image's rows in reverse order.
void FlipRows(const CSurface& image, std::vector<PixelRGBA>* flipped) {
    const int width = image.GetWidth();
    const int height = image.GetHeight();
    flipped->resize(static_cast<size_t>(width) * static_cast<size_t>(height));
    for (int y = 0; y < height; ++y) {
        // With a height of 3, y = 0 takes source row 2, y = 1 takes row 1 and y = 2 takes row 0.
        const PixelRGBA* row = image.GetPixels() + static_cast<size_t>(height - 1 - y) * width;
        std::copy_n(row, width, flipped->begin() + static_cast<ptrdiff_t>(y) * width);
    }
}

}  // namespace

SpritesetResource::SpritesetResource(std::unique_ptr<CSpriteset> spriteset, const DriverImageFunctions& driver,
                                     const std::string& filename)
    : spriteset_(std::move(spriteset)), driver_(driver), filename_(filename) {}

SpritesetResource::~SpritesetResource() { DestroyImages(); }

void SpritesetResource::DestroyImages() {
    for (std::unique_ptr<ImageAtlas>& atlas : atlases_) atlas.reset();
    for (DriverImage image : images_) driver_.destroy_image(image);
    for (DriverImage image : mirrored_) driver_.destroy_image(image);
    images_.clear();
    mirrored_.clear();
}

SpritesetResource* SpritesetResource::Create(std::unique_ptr<CSpriteset> spriteset, const DriverImageFunctions& driver,
                                             const std::string& filename) {
    if (!spriteset) return nullptr;
    try {
        std::unique_ptr<SpritesetResource> resource(new SpritesetResource(std::move(spriteset), driver, filename));
        const CSpriteset& sprites = *resource->spriteset_;
        const int count = sprites.GetNumImages();
        // Room for both lists is made first, so push_back cannot throw between creating a driver
        // image and storing it, which would lose the image.
        resource->images_.reserve(static_cast<size_t>(count));
        resource->mirrored_.reserve(static_cast<size_t>(count));
        std::vector<PixelRGBA> flipped;
        for (int i = 0; i < count; ++i) {
            const CSurface& image = sprites.GetImage(i);
            const int width = image.GetWidth();
            const int height = image.GetHeight();
            DriverImage plain = driver.create_image(width, height, image.GetPixels());
            // Leaving early destroys the half-filled resource, whose destructor frees the images
            // stored so far and the spriteset.
            if (plain == nullptr) return nullptr;
            resource->images_.push_back(plain);

            FlipRows(image, &flipped);
            DriverImage mirrored = driver.create_image(width, height, flipped.data());
            if (mirrored == nullptr) return nullptr;
            resource->mirrored_.push_back(mirrored);
        }
        return resource.release();
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

void SpritesetResource::Release() {
    if (--references_ == 0) delete this;
}

const ImageAtlas* SpritesetResource::GetAtlas(bool mirrored) const {
    std::unique_ptr<ImageAtlas>& atlas = atlases_[mirrored ? 1 : 0];
    if (atlas) return atlas.get();
    try {
        atlas = std::make_unique<ImageAtlas>(driver_, false);
        std::vector<PixelRGBA> flipped;  // the rows of the last image asked for, bottom first
        const CSpriteset& sprites = *spriteset_;
        atlas->Build(sprites.GetNumImages(), [&](int index) {
            const CSurface& image = sprites.GetImage(index);
            // An empty entry keeps the place of an invalid surface, so later images stay at their
            // own index.
            if (!image.IsValid()) return AtlasImage{};
            const int width = image.GetWidth();
            const int height = image.GetHeight();
            if (!mirrored) return AtlasImage{width, height, image.GetPixels()};
            FlipRows(image, &flipped);
            return AtlasImage{width, height, flipped.data()};
        });
    } catch (const std::bad_alloc&) {
        // Leaves the slot null, so this call returns nullptr and the next one tries to build
        // again.
        atlas.reset();
    }
    return atlas.get();
}
