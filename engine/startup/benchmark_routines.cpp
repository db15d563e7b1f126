// The twenty benchmark tests. Each makes what it needs, repeats one driver
// operation (or, for the memory clear, none) until its time is up, and
// releases what it made.
#include <cstdlib>
#include <cstring>
#include <vector>

#include "engine/devices/video.h"
#include "engine/devices/video_clock.h"
#include "engine/graphics/color.h"
#include "engine/platform/message_pump.h"
#include "engine/startup/benchmark.h"
#include "engine/startup/benchmark_timing.h"

namespace {

constexpr int kImageSize = 16;
constexpr int kShapeSize = 32;
// 307200 bytes, one 320 × 240 screen at four bytes per pixel.
constexpr size_t kMemsetBytes = 320 * 240 * 4;
constexpr PixelRGBA kHalfWhite = {255, 255, 255, 128};

// Looked up again at every call, so the lookup is part of each timed repetition.
const VideoDriverTable& Driver() { return GetVideoDriver(); }

// Reading back one pixel returns only once everything drawn before it is on
// the screen: the contract's way to wait for the driver's queued work.
void FinishDrawing() {
    PixelRGBA pixel;
    // The pixel's value is dropped; only the wait matters.
    Driver().DirectGrab(0, 0, 1, 1, &pixel);
}

// Counts how often operation(i) completes, its drawing finished, before the
// clock reaches the start time plus duration_ms; i is the number of completed
// repetitions so far. A window closed meanwhile ends the program at once.
template <typename Operation>
int RepeatFor(uint64_t duration_ms, Operation&& operation) {
    // The operation runs before the clock is compared, so even a duration of 0 counts one
    // repetition. One that starts in time but ends late is counted too.
    return RepeatFinishedFor(duration_ms, VideoClockMs, FinishDrawing, PumpMessages, operation);
}

// The byte goes into all four channels: 0 gives fully transparent black, 255 opaque white.
std::vector<PixelRGBA> FilledPixels(int width, int height, uint8_t byte) {
    // The cast makes the product a size_t, so it is not computed in int.
    std::vector<PixelRGBA> pixels(static_cast<size_t>(width) * height);
    std::memset(pixels.data(), byte, pixels.size() * sizeof(PixelRGBA));
    return pixels;
}

// Alpha is random like the colours, so a blended blit meets every degree of transparency. Each
// byte keeps the low eight bits of one rand() result.
std::vector<PixelRGBA> RandomPixels(int width, int height) {
    std::vector<PixelRGBA> pixels(static_cast<size_t>(width) * height);
    uint8_t* bytes = reinterpret_cast<uint8_t*>(pixels.data());
    for (size_t i = 0; i < pixels.size() * sizeof(PixelRGBA); ++i) bytes[i] = static_cast<uint8_t>(std::rand());
    return pixels;
}

// A driver image that is destroyed when the test ends.
class TestImage {
public:
    // The driver reads width × height pixels from the vector, so it must hold at least that many.
    // A failed creation leaves a null image, which the tests check through get() before they start
    // timing.
    TestImage(int width, int height, const std::vector<PixelRGBA>& pixels)
        : image_(Driver().CreateImage(width, height, pixels.data())) {}
    ~TestImage() {
        if (image_ != nullptr) Driver().DestroyImage(image_);
    }
    // A copy would hold the same driver image, and both destructors would destroy it.
    TestImage(const TestImage&) = delete;
    TestImage& operator=(const TestImage&) = delete;
    DriverImage get() const { return image_; }

private:
    DriverImage image_;
};

// Shared body of the plain blit tests. The image is made before RepeatFor starts the clock and
// destroyed after it returns, so neither is timed. When the driver cannot make the image the test
// reports 0.
int RepeatBlit(uint64_t duration_ms, const std::vector<PixelRGBA>& pixels, int width, int height, int x, int y) {
    TestImage image(width, height, pixels);
    if (image.get() == nullptr) return 0;
    return RepeatFor(duration_ms, [&](int) { Driver().BlitImage(image.get(), x, y, BLEND); });
}

// A 16 × 16 quadrilateral that slides down the diagonal as the count grows.
void MovingQuad(int i, int x[4], int y[4]) {
    // Wraps every 64 repetitions: i = 70 gives offset 6 and corners from (6, 6) to (22, 22). The
    // furthest corner is at 63 + 16 = 79, which stays inside the 320 × 240 screen.
    const int offset = i % 64;
    // The corners go round from the top left: top right, bottom right, bottom left. xs and ys must
    // keep the same order.
    const int xs[4] = {offset, offset + kImageSize, offset + kImageSize, offset};
    const int ys[4] = {offset, offset, offset + kImageSize, offset + kImageSize};
    // The sizes come from the local arrays, because x and y are pointers here and sizeof would
    // give a pointer's size.
    std::memcpy(x, xs, sizeof(xs));
    std::memcpy(y, ys, sizeof(ys));
}

// Every pixel has alpha 0, so this times a blended blit that has nothing visible to draw.
int BlitEmpty(uint64_t ms) {
    return RepeatBlit(ms, FilledPixels(kImageSize, kImageSize, 0), kImageSize, kImageSize, 0, 0);
}

// Every pixel has alpha 255, the opaque counterpart of the empty blit.
int BlitFilled(uint64_t ms) {
    return RepeatBlit(ms, FilledPixels(kImageSize, kImageSize, 255), kImageSize, kImageSize, 0, 0);
}

int BlitRandom(uint64_t ms) {
    return RepeatBlit(ms, RandomPixels(kImageSize, kImageSize), kImageSize, kImageSize, 15, 15);
}

// Random pixels are drawn through a constant mask of 128 in every channel, so the count can be set
// against the unmasked random blit.
int BlitMask(uint64_t ms) {
    TestImage image(kImageSize, kImageSize, RandomPixels(kImageSize, kImageSize));
    if (image.get() == nullptr) return 0;
    const PixelRGBA mask = {128, 128, 128, 128};
    return RepeatFor(ms, [&](int) { Driver().BlitImageMask(image.get(), 0, 0, BLEND, mask, MULTIPLY); });
}

int TransformBlit(uint64_t ms) {
    TestImage image(kImageSize, kImageSize, RandomPixels(kImageSize, kImageSize));
    if (image.get() == nullptr) return 0;
    // Computing the quad is part of the timed work; the repetition number moves it so that
    // successive blits land in different places.
    return RepeatFor(ms, [&](int i) {
        int x[4], y[4];
        MovingQuad(i, x, y);
        Driver().TransformBlitImage(image.get(), x, y, BLEND);
    });
}

// Hands the pixels over from main memory at every repetition instead of using an image made
// beforehand; the vector is filled before the clock starts.
int DirectBlit(uint64_t ms) {
    const std::vector<PixelRGBA> pixels = RandomPixels(kImageSize, kImageSize);
    return RepeatFor(ms, [&](int) { Driver().DirectBlit(0, 0, kImageSize, kImageSize, pixels.data()); });
}

// The same moving quad as TransformBlit, but with the source pixels passed from memory each time.
int DirectTransformBlit(uint64_t ms) {
    const std::vector<PixelRGBA> pixels = RandomPixels(kImageSize, kImageSize);
    return RepeatFor(ms, [&](int i) {
        int x[4], y[4];
        MovingQuad(i, x, y);
        Driver().DirectTransformBlit(x, y, kImageSize, kImageSize, pixels.data());
    });
}

int Points(uint64_t ms) { return RepeatFor(ms, [](int) { Driver().DrawPoint(0, 0, kHalfWhite); }); }

int Lines(uint64_t ms) {
    // The screen size is read once, before timing. The line runs from the top left corner towards
    // the bottom right one.
    const int x[2] = {0, GetScreenWidth()};
    const int y[2] = {0, GetScreenHeight()};
    return RepeatFor(ms, [&](int) { Driver().DrawLine(x, y, kHalfWhite); });
}

int GradientLines(uint64_t ms) {
    const int x[2] = {0, GetScreenWidth()};
    const int y[2] = {0, GetScreenHeight()};
    // White throughout; only alpha changes, from transparent at the first end to opaque at the
    // second.
    const PixelRGBA colors[2] = {{255, 255, 255, 0}, {255, 255, 255, 255}};
    return RepeatFor(ms, [&](int) { Driver().DrawGradientLine(x, y, colors); });
}

// Together with kTriangleY the corners are (16, 0), (31, 31) and (0, 31): an upright triangle that
// fills a 32 × 32 square. Both triangle tests use it, so their counts cover the same area.
const int kTriangleX[3] = {kShapeSize / 2, kShapeSize - 1, 0};
const int kTriangleY[3] = {0, kShapeSize - 1, kShapeSize - 1};

int Triangles(uint64_t ms) {
    return RepeatFor(ms, [](int) { Driver().DrawTriangle(kTriangleX, kTriangleY, kHalfWhite); });
}

int GradientTriangles(uint64_t ms) {
    const PixelRGBA colors[3] = {{255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}};
    return RepeatFor(ms, [&](int) { Driver().DrawGradientTriangle(kTriangleX, kTriangleY, colors); });
}

int Rectangles(uint64_t ms) {
    const PixelRGBA color = {128, 128, 128, 128};
    return RepeatFor(ms, [&](int) { Driver().DrawRectangle(0, 0, kShapeSize, kShapeSize, color); });
}

int GradientRectangles(uint64_t ms) {
    const PixelRGBA colors[4] = {{255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}, {255, 255, 255, 255}};
    return RepeatFor(ms, [&](int) { Driver().DrawGradientRectangle(0, 0, kShapeSize, kShapeSize, colors); });
}

// Each repetition makes a new driver image and destroys it again, so the count covers both.
// Without the destruction, images would pile up for the whole run. A grab that returns null still
// counts as a repetition.
int GrabImage(uint64_t ms) {
    return RepeatFor(ms, [](int) {
        DriverImage image = Driver().GrabImage(0, 0, kShapeSize, kShapeSize);
        if (image != nullptr) Driver().DestroyImage(image);
    });
}

int DirectGrab(uint64_t ms) {
    // 32 × 32 = 1024 pixels, allocated once and overwritten by every grab.
    std::vector<PixelRGBA> pixels(kShapeSize * kShapeSize);
    return RepeatFor(ms, [&](int) { Driver().DirectGrab(0, 0, kShapeSize, kShapeSize, pixels.data()); });
}

int ClearScreen(uint64_t ms) {
    const PixelRGBA black = {0, 0, 0, 255};
    // Unlike the line tests, this asks for the screen size at every repetition.
    return RepeatFor(ms, [&](int) { Driver().DrawRectangle(0, 0, GetScreenWidth(), GetScreenHeight(), black); });
}

// Clears plain memory without a driver call, as a yardstick for ClearScreen. The timing loop still
// finishes the driver's queue at its usual intervals.
int ClearScreenMemset(uint64_t ms) {
    std::vector<uint8_t> buffer(kMemsetBytes);
    return RepeatFor(ms, [&](int) {
        std::memset(buffer.data(), 0, buffer.size());
        // Keeps the compiler from dropping a clear nobody reads.
        asm volatile("" : : "r"(buffer.data()) : "memory");
    });
}

// Blits opaque white pixels over the whole 320 × 240 area, so it mainly measures filling, where
// the 16 × 16 blits mainly measure the cost of a call.
int BlitImageBlackScreen(uint64_t ms) {
    constexpr int kWidth = 320;
    constexpr int kHeight = 240;
    return RepeatBlit(ms, FilledPixels(kWidth, kHeight, 255), kWidth, kHeight, 0, 0);
}

int FlipScreen(uint64_t ms) { return RepeatFor(ms, [](int) { FlipFrame(); }); }

}  // namespace

// The list is built on the first call and lives until the program ends, so callers may keep the
// reference. Its order is the order of running, of the table and of the results file; a new test
// also moves the rows below it, and the prompt row has to stay beneath the last one.
const std::vector<BenchmarkTest>& BenchmarkTests() {
    static const std::vector<BenchmarkTest> tests = {
        {"BlitImage (empty)", BlitEmpty},
        {"BlitImage (filled)", BlitFilled},
        {"BlitImage (random)", BlitRandom},
        {"BlitImageMask", BlitMask},
        {"TransformBlit", TransformBlit},
        {"DirectBlit", DirectBlit},
        {"DirectTransformBlit", DirectTransformBlit},
        {"Points", Points},
        {"Lines", Lines},
        {"Gradient Lines", GradientLines},
        {"Triangles", Triangles},
        {"Gradient Triangles", GradientTriangles},
        {"Rectangles", Rectangles},
        {"Gradient Rectangles", GradientRectangles},
        {"GrabImage", GrabImage},
        {"DirectGrab", DirectGrab},
        {"ClearScreen", ClearScreen},
        {"ClearScreenMemset", ClearScreenMemset},
        {"test_BlitImageBlackScreen", BlitImageBlackScreen},
        {"FlipScreen", FlipScreen},
    };
    return tests;
}
