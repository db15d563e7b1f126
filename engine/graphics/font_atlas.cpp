// A font's atlas: every character's pixels packed into one driver image, so
// that a string is drawn as one run of quads from one texture
// (BlitImageRegions) instead of one texture per character.
#include <algorithm>
#include <cstring>
#include <vector>

#include "engine/devices/video.h"
#include "engine/graphics/font.h"

namespace {

// Characters are packed into rows of this width (wider ones widen it); an
// atlas beyond the largest side is not made, and the characters are drawn
// one by one as before.
constexpr int kAtlasRowWidth = 512;
constexpr int kLargestAtlasSide = 4096;

}  // namespace

void CFont::DestroyAtlas() {
    if (atlas_ != nullptr && GetVideoDriver().DestroyImage) GetVideoDriver().DestroyImage(atlas_);
    atlas_ = nullptr;
    atlas_places_.clear();
}

// Rows of characters in index order, each a pixel apart; empty characters
// take no room.
void CFont::BuildAtlas() {
    DestroyAtlas();
    const VideoDriverTable& driver = GetVideoDriver();
    if (!driver.BlitImageRegions || !driver.CreateImage || characters_.empty()) return;
    int width = kAtlasRowWidth;
    for (const CSurface& c : characters_) width = std::max(width, c.GetWidth());
    if (width > kLargestAtlasSide) return;

    std::vector<ImageRegion> places(characters_.size(), ImageRegion{0, 0, 0, 0, 0, 0});
    int x = 0;
    int y = 0;
    int row_height = 0;
    for (size_t i = 0; i < characters_.size(); ++i) {
        const int w = characters_[i].GetWidth();
        const int h = characters_[i].GetHeight();
        if (w <= 0 || h <= 0) continue;
        if (x + w > width) {
            x = 0;
            y += row_height + 1;
            row_height = 0;
        }
        places[i] = ImageRegion{x, y, w, h, 0, 0};
        x += w + 1;
        row_height = std::max(row_height, h);
        if (y + row_height > kLargestAtlasSide) return;
    }
    const int height = std::max(y + row_height, 1);

    std::vector<PixelRGBA> pixels(static_cast<size_t>(width) * height, PixelRGBA{0, 0, 0, 0});
    for (size_t i = 0; i < characters_.size(); ++i) {
        const ImageRegion& place = places[i];
        if (place.width == 0) continue;
        const PixelRGBA* source = characters_[i].GetPixels();
        for (int row = 0; row < place.height; ++row) {
            std::memcpy(&pixels[static_cast<size_t>(place.source_y + row) * width + place.source_x],
                        source + static_cast<size_t>(row) * place.width, place.width * sizeof(PixelRGBA));
        }
    }
    atlas_ = driver.CreateImage(width, height, pixels.data());
    if (atlas_ != nullptr) atlas_places_ = std::move(places);
}

bool CFont::DrawTextFromAtlas(int x, int y, std::string_view text, PixelRGBA mask) const {
    const VideoDriverTable& driver = GetVideoDriver();
    if (atlas_ == nullptr || !driver.BlitImageRegions) return false;
    static thread_local std::vector<ImageRegion> regions;
    regions.clear();
    for (unsigned char c : text) {
        if (!IsCharacter(c)) continue;
        ImageRegion region = atlas_places_[c];
        if (region.width > 0) {
            region.x = x;
            region.y = y;
            regions.push_back(region);
        }
        x += CharacterWidth(c);
    }
    return driver.BlitImageRegions(atlas_, regions.data(), static_cast<int>(regions.size()), mask);
}
