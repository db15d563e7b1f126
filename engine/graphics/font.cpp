// The font record: its characters, their driver images and the height.
#include "engine/graphics/font.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "engine/devices/video.h"

const PixelRGBA* PixelsForDriver(const CSurface& surface) {
    // Static, so the pointer handed out stays valid after the return.
    static const PixelRGBA kNoPixel = {0, 0, 0, 0};
    return surface.GetPixels() != nullptr ? surface.GetPixels() : &kNoPixel;
}

CFont::~CFont() { DestroyImages(); }

// Leaves both the image list and the atlas empty, so a second call finds nothing to destroy.
void CFont::DestroyImages() {
    DestroyAtlas();
    const VideoDriverTable& driver = GetVideoDriver();
    for (DriverImage image : images_) {
        if (image != nullptr && driver.DestroyImage) driver.DestroyImage(image);
    }
    images_.clear();
}

void CFont::ComputeHeight() {
    // Starting from 0 lets the height shrink when a new set of characters is lower.
    height_ = 0;
    for (const CSurface& c : characters_) height_ = std::max(height_, c.GetHeight());
}

void CFont::SetCharacters(std::vector<CSurface> characters) {
    // The old images show the old characters, so they go first; HasImages is false until
    // Initialize succeeds.
    DestroyImages();
    characters_ = std::move(characters);
    ComputeHeight();
}

bool CFont::Initialize() {
    DestroyImages();
    const VideoDriverTable& driver = GetVideoDriver();
    // Collected apart from images_, which therefore holds either nothing or one image per
    // character. The old images are already gone, so a failure leaves the characters without any.
    std::vector<DriverImage> images;
    images.reserve(characters_.size());
    for (size_t i = 0; i < characters_.size(); ++i) {
        const CSurface& c = characters_[i];
        DriverImage image = driver.CreateImage ? driver.CreateImage(c.GetWidth(), c.GetHeight(), PixelsForDriver(c)) : nullptr;
        if (image == nullptr) {
            std::printf("TFONT::Initialize() failed to create character[%d] (w=%d h=%d)\n", static_cast<int>(i),
                        c.GetWidth(), c.GetHeight());
            for (DriverImage made : images) driver.DestroyImage(made);
            return false;
        }
        images.push_back(image);
    }
    images_ = std::move(images);
    ComputeHeight();
    // The result is not checked: without an atlas the font still has its single images.
    BuildAtlas();
    return true;
}

bool CFont::CopyFrom(const CFont& other) {
    // The characters are already in place, so only the images are made again.
    if (&other == this) return Initialize();
    SetCharacters(other.characters_);
    return Initialize();
}

// The font keeps no record of this image and will not destroy it; that is left to the caller.
DriverImage CFont::CreateCharacterImage(int index) const {
    if (index < 0 || index >= GetNumCharacters() || !GetVideoDriver().CreateImage) return nullptr;
    const CSurface& c = characters_[static_cast<size_t>(index)];
    return GetVideoDriver().CreateImage(c.GetWidth(), c.GetHeight(), PixelsForDriver(c));
}

bool CFont::SetCharacterImage(int index, DriverImage image) {
    const VideoDriverTable& driver = GetVideoDriver();
    if (index < 0 || index >= GetNumCharacters() || image == nullptr || !driver.LockImage) return false;
    const int width = driver.GetImageWidth(image);
    const int height = driver.GetImageHeight(image);
    PixelRGBA* pixels = driver.LockImage(image);
    if (pixels == nullptr) return false;
    CSurface replacement(width, height, pixels);
    // Unlocked before the validity test, so both outcomes leave the caller's image unlocked.
    driver.UnlockImage(image, false);
    if (!replacement.IsValid()) return false;

    DriverImage new_image = driver.CreateImage(width, height, PixelsForDriver(replacement));
    if (new_image == nullptr) return false;

    CSurface& c = characters_[static_cast<size_t>(index)];
    // The replacement is a new surface, so the character's blend mode has to be carried over
    // before the move.
    replacement.SetBlendMode(c.GetBlendMode());
    c = std::move(replacement);
    if (static_cast<size_t>(index) < images_.size()) {
        if (images_[static_cast<size_t>(index)] != nullptr) driver.DestroyImage(images_[static_cast<size_t>(index)]);
        images_[static_cast<size_t>(index)] = new_image;
        // The atlas holds its own copy of the pixels and would go on showing the old character.
        BuildAtlas();
    } else {
        // A font without driver images gets none for one character either.
        driver.DestroyImage(new_image);
    }
    // A height of 12 becomes 16 for a character 16 high but stays 12 for one 8 high.
    height_ = std::max(height_, height);
    return true;
}
