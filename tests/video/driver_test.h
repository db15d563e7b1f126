// GoogleTest base for pixel tests against the real driver (see
// driver_fixture.h): the driver opens once per test process and every test
// starts on a cleared screen with no clipping.
#pragma once

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engine/devices/video.h"
#include "tests/video/driver_fixture.h"

namespace talvek_test {

class DriverTest : public ::testing::Test {
protected:
    static VideoTestOptions Options() { return VideoTestOptions{}; }

    static void SetUpTestSuite() { OpenOnce(Options()); }

    static void OpenOnce(const VideoTestOptions& options) {
        std::string error;
        if (!OpenTestVideo(options, &error)) std::fprintf(stderr, "cannot open the test driver: %s\n", error.c_str());
    }

    void SetUp() override {
        ASSERT_NE(TestWindow(), nullptr) << "the test driver did not open";
        ResetTestScreen();
    }
};

// Opens the named driver plug-in (talvek_gl with the test configuration,
// any other with its defaults), closing the one an earlier test opened; a
// driver stays open for the tests that follow with the same name.
inline void UseTestDriver(const std::string& driver) {
    static std::string opened;
    if (opened == driver) return;
    if (!opened.empty()) CloseTestVideo();
    VideoTestOptions options;
    options.driver = driver;
    if (driver != "talvek_gl.so") options.config = "";
    std::string error;
    if (!OpenTestVideo(options, &error)) std::fprintf(stderr, "cannot open %s: %s\n", driver.c_str(), error.c_str());
    opened = driver;
}

// The name a test parameterised by a driver file name carries.
inline std::string DriverTestName(const ::testing::TestParamInfo<std::string>& info) {
    return info.param == "talvek_gl.so" ? std::string("talvek_gl") : std::string("vx_gl");
}

using PixelSet = std::set<std::pair<int, int>>;

// Coordinates of every pixel that differs from opaque black.
inline PixelSet LitPixels(const std::vector<PixelRGBA>& screen, int width) {
    PixelSet lit;
    for (size_t i = 0; i < screen.size(); ++i) {
        if (Pack(screen[i]) != Pack(kBlack)) lit.insert({static_cast<int>(i % width), static_cast<int>(i / width)});
    }
    return lit;
}

inline PixelSet LitPixels() { return LitPixels(GrabScreen(), GetScreenWidth()); }

// The '#' cells of rows of text whose top-left cell is at (left, top).
inline PixelSet ArtPixels(int left, int top, const std::vector<std::string>& rows) {
    PixelSet set;
    for (size_t y = 0; y < rows.size(); ++y) {
        for (size_t x = 0; x < rows[y].size(); ++x) {
            if (rows[y][x] == '#') set.insert({left + static_cast<int>(x), top + static_cast<int>(y)});
        }
    }
    return set;
}

// Each pixel distinct, so a shifted, scaled or flipped copy cannot match.
inline std::vector<PixelRGBA> Pattern(int width, int height, uint8_t alpha = 255) {
    std::vector<PixelRGBA> pixels(static_cast<size_t>(width) * height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            pixels[y * width + x] = PixelRGBA{static_cast<uint8_t>(x * 2 + 1), static_cast<uint8_t>(y * 4 + 1),
                                              static_cast<uint8_t>((x + y) % 256), alpha};
        }
    }
    return pixels;
}

// A rectangle of the back buffer; pixels off the screen keep the marker (9, 9, 9, 9).
inline std::vector<PixelRGBA> Grab(int x, int y, int width, int height) {
    std::vector<PixelRGBA> pixels(static_cast<size_t>(width) * height, PixelRGBA{9, 9, 9, 9});
    GetVideoDriver().DirectGrab(x, y, width, height, pixels.data());
    return pixels;
}

inline std::vector<uint32_t> Packed(const std::vector<PixelRGBA>& pixels) {
    std::vector<uint32_t> packed;
    for (const PixelRGBA& p : pixels) packed.push_back(Pack(p));
    return packed;
}

inline std::vector<uint32_t> Packed(const PixelRGBA* pixels, size_t count) {
    return Packed(std::vector<PixelRGBA>(pixels, pixels + count));
}

inline std::string DescribeSet(const PixelSet& set) {
    std::string text;
    for (const auto& p : set) text += "(" + std::to_string(p.first) + "," + std::to_string(p.second) + ") ";
    return text;
}

}  // namespace talvek_test
