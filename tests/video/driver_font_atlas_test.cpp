// A font's text on the screen comes from one image of all its characters
// (BlitImageRegions), for each driver plug-in: the pixels are those of
// blitting each character's own image, clipping and masks included.
#include <functional>

#include "engine/graphics/font.h"
#include "engine/graphics/surface.h"
#include "tests/video/driver_test.h"

namespace talvek_test {
namespace {

const VideoDriverTable& Driver() { return GetVideoDriver(); }

// Characters of many sizes, every pixel distinct and half of them half
// transparent; some characters are empty or wholly transparent.
std::vector<CSurface> Characters() {
    std::vector<CSurface> characters;
    for (int c = 0; c < 128; ++c) {
        const int width = c % 7 == 0 ? 0 : 1 + c % 9;
        const int height = c % 11 == 0 ? 0 : 3 + c % 8;
        std::vector<PixelRGBA> pixels(static_cast<size_t>(width) * height);
        for (int i = 0; i < width * height; ++i) {
            const uint8_t alpha = c % 13 == 0 ? 0 : (i % 2 ? 128 : 255);
            pixels[i] = PixelRGBA{static_cast<uint8_t>(c * 2 + i), static_cast<uint8_t>(255 - c - i * 3),
                                  static_cast<uint8_t>(i * 17), alpha};
        }
        characters.emplace_back(width, height, pixels.data());
    }
    return characters;
}

class FontAtlasTest : public ::testing::TestWithParam<std::string> {
protected:
    void SetUp() override {
        UseTestDriver(GetParam());
        ASSERT_NE(TestWindow(), nullptr);
        ResetTestScreen();
    }
};

// The text drawn one character image at a time, as fonts drew it before.
void DrawEachCharacter(const CFont& font, int x, int y, const std::string& text, PixelRGBA mask) {
    for (unsigned char c : text) {
        if (c >= font.GetNumCharacters()) continue;
        DriverImage image = font.CreateCharacterImage(c);
        Driver().BlitImageMask(image, x, y, BLEND, mask, MULTIPLY);
        Driver().DestroyImage(image);
        x += font.GetCharacter(c).GetWidth();
    }
}

TEST_P(FontAtlasTest, TextEqualsItsCharactersBlitOneByOne) {
    ASSERT_NE(Driver().BlitImageRegions, nullptr) << "the driver draws image regions";
    CFont font;
    font.SetCharacters(Characters());
    ASSERT_TRUE(font.Initialize());
    std::string text;
    for (int c = 1; c < 200; ++c) text += static_cast<char>(c);  // past the last character too
    const PixelRGBA masks[2] = {{255, 255, 255, 255}, {200, 100, 255, 160}};
    const struct {
        int x, y;
    } places[] = {{-20, 3}, {5, 20}, {-300, 40}, {40, -4}};
    for (int clip = 0; clip < 2; ++clip) {
        for (const PixelRGBA mask : masks) {
            std::vector<uint32_t> one_by_one;
            for (int pass = 0; pass < 2; ++pass) {
                ResetTestScreen();
                if (clip) Driver().SetClippingRectangle(7, 5, 41, 30);
                for (const auto& p : places) {
                    if (pass == 0) {
                        DrawEachCharacter(font, p.x, p.y, text, mask);
                    } else {
                        font.DrawText(p.x, p.y, text, mask, nullptr);
                    }
                }
                Driver().SetClippingRectangle(0, 0, 64, 48);
                if (pass == 0) {
                    one_by_one = Packed(GrabScreen());
                } else {
                    EXPECT_EQ(Packed(GrabScreen()), one_by_one) << "clip " << clip << " mask " << Describe(mask);
                }
            }
        }
    }
}

// A character given a new image shows it in text at once.
TEST_P(FontAtlasTest, ChangedCharacterIsDrawnFromTheNewAtlas) {
    CFont font;
    font.SetCharacters(Characters());
    ASSERT_TRUE(font.Initialize());
    const std::vector<PixelRGBA> green(12, kGreen);
    DriverImage image = Driver().CreateImage(3, 4, green.data());
    ASSERT_TRUE(font.SetCharacterImage('A', image));
    Driver().DestroyImage(image);
    font.DrawText(10, 10, "A", kWhite, nullptr);
    EXPECT_EQ(Packed(Grab(10, 10, 3, 4)), Packed(green));
    EXPECT_EQ(Pack(ScreenPixel(13, 10)), Pack(kBlack));
}

INSTANTIATE_TEST_SUITE_P(Drivers, FontAtlasTest, ::testing::Values("talvek_gl.so", "vx-gl.so"),
                         DriverTestName);

}  // namespace
}  // namespace talvek_test
