// Every flip hands the frame's drawing to the GL. The swap of a surface that
// is not a window (SDL's offscreen driver draws into an EGL pbuffer) does not:
// without a flush of its own the drawing of frame after frame piled up in the
// software rasteriser, which grew without bound. The test program defines
// glFlush and glFinish itself, so the driver plug-in's calls come here first
// and are counted on their way to the GL.
#include <dlfcn.h>

#include "tests/video/driver_test.h"

namespace {

int g_submits = 0;

template <typename Function>
Function NextDefinition(const char* name) {
    return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

}  // namespace

extern "C" void glFlush() {
    ++g_submits;
    static auto next = NextDefinition<void (*)()>("glFlush");
    if (next) next();
}

extern "C" void glFinish() {
    ++g_submits;
    static auto next = NextDefinition<void (*)()>("glFinish");
    if (next) next();
}

namespace talvek_test {
namespace {

class DriverFrameSubmitTest : public ::testing::TestWithParam<std::string> {
protected:
    void SetUp() override {
        UseTestDriver(GetParam());
        ASSERT_NE(TestWindow(), nullptr) << GetParam() << " did not open";
        ResetTestScreen();
    }
};

TEST_P(DriverFrameSubmitTest, EveryFlipSubmitsItsDrawing) {
    const VideoDriverTable& driver = GetVideoDriver();
    for (int frame = 0; frame < 3; ++frame) {
        driver.DrawRectangle(1, 1, 10, 10, kRed);
        driver.DrawFilledEllipse(30, 20, 8, 6, kGreen);
        const int before = g_submits;
        driver.FlipScreen();
        EXPECT_GT(g_submits, before) << "frame " << frame;
    }
}

INSTANTIATE_TEST_SUITE_P(Drivers, DriverFrameSubmitTest, ::testing::Values("talvek_gl.so", "vx-gl.so"),
                         DriverTestName);

}  // namespace
}  // namespace talvek_test
