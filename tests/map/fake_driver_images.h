// A stand-in for the video driver's image functions that keeps the pixels it
// was given, counts the images alive and can be told to fail.
#pragma once

#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "engine/map/spriteset_resource.h"

struct FakeImage {
    int width;
    int height;
    std::vector<PixelRGBA> pixels;
};

inline std::set<FakeImage*> live_images;
inline int creations_left = -1;  // negative: no limit
inline int largest_side = 1 << 30;  // larger images are refused

inline DriverImage FakeCreate(int width, int height, const PixelRGBA* pixels) {
    if (creations_left == 0 || width > largest_side || height > largest_side) return nullptr;
    if (creations_left > 0) --creations_left;
    auto* image = new FakeImage{width, height, std::vector<PixelRGBA>(pixels, pixels + width * height)};
    live_images.insert(image);
    return image;
}

inline void FakeDestroy(DriverImage image) {
    auto* fake = static_cast<FakeImage*>(image);
    ASSERT_EQ(live_images.erase(fake), 1u) << "destroyed twice or never made";
    delete fake;
}

inline const DriverImageFunctions kFakeDriver = {FakeCreate, FakeDestroy};
