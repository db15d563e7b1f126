// Packing images into pages: every image's pixels at its slot with a border
// repeating its edge, transparent images left out, opaque and partly
// transparent ones apart, smaller pages when the driver refuses large ones,
// none when it refuses every size, and changes applied page by page.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "engine/map/image_atlas.h"
#include "tests/map/fake_driver_images.h"

namespace {

struct Picture {
    int width;
    int height;
    std::vector<PixelRGBA> pixels;
};

// Every pixel distinct; alpha 255, 0 or mixed by kind.
Picture Make(int width, int height, int seed, int kind) {
    Picture p{width, height, {}};
    for (int i = 0; i < width * height; ++i) {
        const uint8_t alpha = kind == 0 ? 255 : kind == 1 ? 0 : static_cast<uint8_t>(i % 2 ? 255 : 40);
        p.pixels.push_back(PixelRGBA{static_cast<uint8_t>(seed), static_cast<uint8_t>(i), static_cast<uint8_t>(i >> 8), alpha});
    }
    return p;
}

class ImageAtlasTest : public testing::Test {
protected:
    void SetUp() override {
        creations_left = -1;
        largest_side = 1 << 30;
    }
    void TearDown() override { EXPECT_TRUE(live_images.empty()) << "driver images leaked"; }

    ImageAtlas::Source Source() {
        return [this](int i) {
            const Picture& p = pictures_[static_cast<size_t>(i)];
            return AtlasImage{p.width, p.height, p.pixels.data()};
        };
    }

    // Each packed image's cell holds its pixels, and the ring around them
    // the nearest of its own edge pixels.
    void ExpectPixelsInPlace(const ImageAtlas& atlas) {
        for (int i = 0; i < atlas.GetNumSlots(); ++i) {
            const ImageAtlas::Slot& slot = atlas.GetSlot(i);
            if (slot.page < 0) continue;
            const auto* page = static_cast<const FakeImage*>(atlas.GetPage(slot.page));
            const Picture& p = pictures_[static_cast<size_t>(i)];
            ASSERT_LE(slot.x + p.width + 1, page->width);
            ASSERT_LE(slot.y + p.height + 1, page->height);
            for (int y = -1; y <= p.height; ++y) {
                for (int x = -1; x <= p.width; ++x) {
                    const PixelRGBA want =
                        p.pixels[static_cast<size_t>(std::clamp(y, 0, p.height - 1) * p.width + std::clamp(x, 0, p.width - 1))];
                    const PixelRGBA got = page->pixels[static_cast<size_t>((slot.y + y) * page->width + slot.x + x)];
                    ASSERT_TRUE(got.red == want.red && got.green == want.green && got.blue == want.blue &&
                                got.alpha == want.alpha)
                        << "image " << i << " at " << x << "," << y;
                }
            }
        }
    }

    std::vector<Picture> pictures_;
};

TEST_F(ImageAtlasTest, OpaqueAndMixedImagesGetPagesOfTheirOwnWithEdgeBorders) {
    const int kinds[] = {0, 2, 1, 0, 2, 0};
    for (int i = 0; i < 6; ++i) pictures_.push_back(Make(3, 2, i, kinds[i]));
    ImageAtlas atlas(kFakeDriver, true);
    atlas.Build(6, Source());
    ASSERT_EQ(atlas.GetNumPages(), 2);
    EXPECT_EQ(atlas.GetSlot(2).page, ImageAtlas::kInvisible);
    EXPECT_EQ(atlas.GetSlot(0).page, atlas.GetSlot(3).page);
    EXPECT_EQ(atlas.GetSlot(1).page, atlas.GetSlot(4).page);
    EXPECT_NE(atlas.GetSlot(0).page, atlas.GetSlot(1).page);
    ExpectPixelsInPlace(atlas);
    // The borders keep an opaque page opaque.
    for (const PixelRGBA& p : static_cast<const FakeImage*>(atlas.GetPage(atlas.GetSlot(0).page))->pixels)
        EXPECT_EQ(p.alpha, 255);

    ImageAtlas together(kFakeDriver, false);
    together.Build(6, Source());
    EXPECT_EQ(together.GetNumPages(), 1);
    ExpectPixelsInPlace(together);
}

TEST_F(ImageAtlasTest, PagesStayWithinTheSidesTheDriverTakes) {
    for (int i = 0; i < 300; ++i) pictures_.push_back(Make(10, 7, i, 0));
    largest_side = 100;
    ImageAtlas atlas(kFakeDriver, true);
    atlas.Build(300, Source());
    ASSERT_GT(atlas.GetNumPages(), 1);
    for (int page = 0; page < atlas.GetNumPages(); ++page) {
        EXPECT_LE(static_cast<const FakeImage*>(atlas.GetPage(page))->width, 100);
        EXPECT_LE(static_cast<const FakeImage*>(atlas.GetPage(page))->height, 100);
    }
    for (int i = 0; i < 300; ++i) ASSERT_GE(atlas.GetSlot(i).page, 0) << i;
    ExpectPixelsInPlace(atlas);
}

TEST_F(ImageAtlasTest, WhatCannotBePackedIsDrawnFromItsOwnImage) {
    pictures_.push_back(Make(2, 2, 0, 0));
    pictures_.push_back(Make(ImageAtlas::kMaxPageSide, 1, 1, 0));  // no room for its border
    pictures_.push_back(Picture{2, 2, {}});                         // no pixels
    ImageAtlas atlas(kFakeDriver, true);
    atlas.Build(3, Source());
    EXPECT_GE(atlas.GetSlot(0).page, 0);
    EXPECT_EQ(atlas.GetSlot(1).page, ImageAtlas::kNotPacked);
    EXPECT_EQ(atlas.GetSlot(2).page, ImageAtlas::kNotPacked);

    // A driver that makes no image, or refuses every page: no pages at all.
    creations_left = 0;
    atlas.Build(3, Source());
    EXPECT_EQ(atlas.GetNumPages(), 0);
    EXPECT_EQ(atlas.GetSlot(0).page, ImageAtlas::kNotPacked);
    creations_left = -1;
    ImageAtlas refused(kFakeDriver, true, [](DriverImage) { return false; });
    refused.Build(3, Source());
    EXPECT_EQ(refused.GetNumPages(), 0);
    EXPECT_EQ(refused.GetNumSlots(), 3);
}

TEST_F(ImageAtlasTest, ChangesRemakeTheirPageOrPackEverythingAnew) {
    for (int i = 0; i < 4; ++i) pictures_.push_back(Make(4, 4, i, i % 2 ? 2 : 0));
    ImageAtlas atlas(kFakeDriver, true);
    atlas.Build(4, Source());
    const DriverImage mixed_page = atlas.GetPage(atlas.GetSlot(1).page);
    EXPECT_FALSE(atlas.NeedsRefresh());

    // Same kind: only the image's own page is made again.
    pictures_[2] = Make(4, 4, 99, 0);
    atlas.MarkChanged(2);
    ASSERT_TRUE(atlas.NeedsRefresh());
    atlas.Refresh(4, Source());
    EXPECT_FALSE(atlas.NeedsRefresh());
    EXPECT_EQ(atlas.GetPage(atlas.GetSlot(1).page), mixed_page);
    ExpectPixelsInPlace(atlas);

    // Opaque to transparent, to mixed, and a new image.
    pictures_[0] = Make(4, 4, 5, 1);
    atlas.MarkChanged(0);
    atlas.Refresh(4, Source());
    EXPECT_EQ(atlas.GetSlot(0).page, ImageAtlas::kInvisible);
    pictures_[0] = Make(4, 4, 6, 2);
    pictures_.push_back(Make(4, 4, 7, 0));
    atlas.MarkChanged(0);
    atlas.MarkChanged(4);
    atlas.Refresh(5, Source());
    ASSERT_EQ(atlas.GetNumSlots(), 5);
    EXPECT_EQ(atlas.GetSlot(0).page, atlas.GetSlot(1).page);
    EXPECT_EQ(atlas.GetSlot(4).page, atlas.GetSlot(2).page);
    ExpectPixelsInPlace(atlas);
}

}  // namespace
