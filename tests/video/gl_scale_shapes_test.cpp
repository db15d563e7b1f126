// talvek_gl with Scale=1: circles and ellipses that visit only their visible
// steps give the same window pixels, every one of the 2 × 2 blocks, as the
// plain walk over every step (shape_reference.h).
#include <SDL_opengl.h>

#include "tests/video/driver_test.h"
#include "tests/video/shape_reference.h"

namespace talvek_test {
namespace {

class ScaleShapeTest : public DriverTest, public ::testing::WithParamInterface<ReferenceShape> {
protected:
    static void SetUpTestSuite() {
        VideoTestOptions options;
        options.width = 320;
        options.height = 240;
        options.config = "[talvek_gl]\nScale=1\nBilinearFilter=0\n";
        OpenOnce(options);
    }
};

std::vector<uint32_t> Window() {
    std::vector<uint32_t> pixels(640 * 480);
    glReadPixels(0, 0, 640, 480, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    return pixels;
}

TEST_P(ScaleShapeTest, DrawsWhatTheFullWalkDraws) {
    // A clipping rectangle whose left and top edges the shapes cross.
    GetVideoDriver().SetClippingRectangle(3, 2, 300, 230);
    GetParam().walk();
    const std::vector<uint32_t> expected = Window();
    ResetTestScreen();
    GetVideoDriver().SetClippingRectangle(3, 2, 300, 230);
    GetParam().driver();
    EXPECT_TRUE(Window() == expected);
}

INSTANTIATE_TEST_SUITE_P(Shapes, ScaleShapeTest, ::testing::ValuesIn(ReferenceShapes(320, 240)),
                         [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace talvek_test
