// talvek_gl clipping on real pixels; what every driver does alike is in
// driver_contract_test.cpp.
#include <array>

#include "engine/graphics/surface.h"
#include "tests/video/driver_test.h"

namespace talvek_test {
namespace {

const VideoDriverTable& Driver() { return GetVideoDriver(); }

std::array<int, 4> Clip() {
    std::array<int, 4> clip = {-1, -1, -1, -1};
    Driver().GetClippingRectangle(&clip[0], &clip[1], &clip[2], &clip[3]);
    return clip;
}

using DeviceTest = DriverTest;

// Clipping to an empty box must not leave the old box in force.
TEST_F(DeviceTest, NegativeClippingSizeIsClampedToEmpty) {
    Driver().SetClippingRectangle(4, 5, -6, 7);
    EXPECT_EQ(Clip(), (std::array<int, 4>{4, 5, 0, 7}));
    Driver().DrawRectangle(0, 0, 64, 48, kWhite);
    Driver().SetClippingRectangle(4, 5, 6, -7);
    EXPECT_EQ(Clip(), (std::array<int, 4>{4, 5, 6, 0}));
    Driver().DrawRectangle(0, 0, 64, 48, kWhite);
    EXPECT_TRUE(LitPixels().empty());
}

}  // namespace
}  // namespace talvek_test
