/*
 * These tests check that a SpritesetResource turns each image of a CSpriteset into a plain and a
 * mirrored driver image and destroys them all in time. The fake driver records its images in the
 * global live_images, and the fixture resets the driver's other globals before each test and
 * checks for leaks after it.
 */
#include <gtest/gtest.h>

#include "engine/map/spriteset_resource.h"
#include "tests/map/fake_driver_images.h"

namespace {

std::unique_ptr<CSpriteset> TwoImageSpriteset() {
    auto spriteset = std::make_unique<CSpriteset>();
    EXPECT_TRUE(spriteset->Create(2, 3, 2, 1, 1));
    // Each pixel gets its own red value: image 1 has 10 to 15, so a wrong image or row order is
    // visible.
    for (int i = 0; i < 2; ++i) {
        PixelRGBA* pixels = spriteset->GetImage(i).GetPixels();
        for (int p = 0; p < 6; ++p) pixels[p].red = static_cast<uint8_t>(10 * i + p);
    }
    return spriteset;
}

class SpritesetResourceTest : public testing::Test {
protected:
    // These globals outlive a test, so a limit set by one would otherwise affect the next.
    void SetUp() override {
        creations_left = -1;
        largest_side = 1 << 30;
    }
    void TearDown() override { EXPECT_TRUE(live_images.empty()) << "driver images leaked"; }
};

TEST_F(SpritesetResourceTest, MakesPlainAndMirroredImagesAndFreesThemAtTheLastRelease) {
    SpritesetResource* resource = SpritesetResource::Create(TwoImageSpriteset(), kFakeDriver, "spritesets/a.rss");
    ASSERT_NE(resource, nullptr);
    EXPECT_EQ(resource->GetReferenceCount(), 1);
    EXPECT_EQ(resource->GetFilename(), "spritesets/a.rss");
    ASSERT_EQ(resource->GetNumImages(), 2);
    EXPECT_EQ(live_images.size(), 4u);

    const auto* plain = static_cast<FakeImage*>(resource->GetImage(1));
    const auto* mirrored = static_cast<FakeImage*>(resource->GetMirroredImage(1));
    EXPECT_EQ(plain->width, 2);
    EXPECT_EQ(plain->height, 3);
    // Rows in reverse order: the bottom row (pixels 4, 5) comes first.
    std::vector<int> plain_reds, mirrored_reds;
    for (int p = 0; p < 6; ++p) {
        plain_reds.push_back(plain->pixels[p].red);
        mirrored_reds.push_back(mirrored->pixels[p].red);
    }
    EXPECT_EQ(plain_reds, (std::vector<int>{10, 11, 12, 13, 14, 15}));
    EXPECT_EQ(mirrored_reds, (std::vector<int>{14, 15, 12, 13, 10, 11}));

    // The count goes from 1 to 2 and back, so the first Release must destroy nothing. The resource
    // must not be used after the second.
    resource->AddRef();
    resource->Release();
    EXPECT_EQ(live_images.size(), 4u);
    resource->Release();
    EXPECT_TRUE(live_images.empty());
}

TEST_F(SpritesetResourceTest, FailedImageCreationDestroysTheImagesMadeSoFar) {
    // Two images need four creations, so each of these limits fails at a different step, between
    // plain and mirrored images as well.
    for (int allowed : {0, 1, 2, 3}) {
        creations_left = allowed;
        EXPECT_EQ(SpritesetResource::Create(TwoImageSpriteset(), kFakeDriver, ""), nullptr) << allowed;
        EXPECT_TRUE(live_images.empty()) << allowed;
    }
}

}  // namespace
