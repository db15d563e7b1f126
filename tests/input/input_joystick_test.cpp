/*
 * Checks how joystick positions become the values input reports, first the axis scaling by itself
 * and then whole reads through a virtual SDL device. The fixture attaches the device before
 * InitInput, so that input finds it, and keeps SDL's handle to set axes and buttons. Those changes
 * reach the getters after RefreshInput, not before. Reads outside the known joysticks, axes and
 * buttons must give zero or false.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include "engine/devices/input.h"
#include "engine/devices/input_joystick.h"

namespace {

TEST(JoystickAxis, Normalization) {
    const struct {
        int64_t position, minimum, maximum;
        float value;
    } cases[] = {
        {0, 0, 65535, -1.0f},      {65535, 0, 65535, 1.0f},  {-32768, -32768, 32767, -1.0f},
        {32767, -32768, 32767, 1.0f}, {50, 0, 100, 0.0f},    {25, 0, 100, -0.5f},
        {200, 0, 100, 1.0f},       {-5, 0, 100, -1.0f},      // beyond the range: clamped
        {7, 10, 10, 0.0f},         {7, 10, 3, 0.0f},         // empty range
    };
    // The range maps linearly onto -1 to 1: 25 in 0..100 gives 2 * 25 / 100 - 1 = -0.5. A maximum
    // at or below the minimum gives 0.
    for (const auto& c : cases) {
        EXPECT_FLOAT_EQ(NormalizeJoystickAxis(c.position, c.minimum, c.maximum), c.value)
            << c.position << " in " << c.minimum << ".." << c.maximum;
    }
}

// A virtual SDL joystick stands in for a device.
class VirtualJoystick : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_JOYSTICK), 0) << SDL_GetError();
        // Eight axes and 40 buttons are more than input exposes, so both limits get exercised.
        index_ = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, 8, 40, 0);
        ASSERT_GE(index_, 0) << SDL_GetError();
        ASSERT_TRUE(InitInput());
        // SDL looks up only joysticks that are already open, so this relies on InitInput having
        // opened the device.
        device_ = SDL_JoystickFromInstanceID(SDL_JoystickGetDeviceInstanceID(index_));
        ASSERT_NE(device_, nullptr);
    }
    void TearDown() override {
        SDL_JoystickDetachVirtual(index_);
        InitInput();  // forget the detached device
        SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
    }
    int index_ = -1;
    SDL_Joystick* device_ = nullptr;
};

TEST_F(VirtualJoystick, AxesAndButtonsAfterRefresh) {
    ASSERT_EQ(GetNumJoysticks(), 1);
    EXPECT_EQ(GetNumJoystickAxes(0), 6);      // the six axes a script can name
    EXPECT_EQ(GetNumJoystickButtons(0), 32);  // the width of the button mask

    SDL_JoystickSetVirtualAxis(device_, JOYSTICK_AXIS_X, -32768);
    SDL_JoystickSetVirtualAxis(device_, JOYSTICK_AXIS_Y, 32767);
    SDL_JoystickSetVirtualButton(device_, 3, SDL_PRESSED);
    // Wrapped at 32, button 33 would land on bit 1, while 35 and -29 would land on bit 3, which is
    // pressed.
    SDL_JoystickSetVirtualButton(device_, 33, SDL_PRESSED);
    EXPECT_EQ(GetJoystickAxis(0, JOYSTICK_AXIS_X), 0.0f);  // not refreshed yet
    RefreshInput();
    EXPECT_FLOAT_EQ(GetJoystickAxis(0, JOYSTICK_AXIS_X), -1.0f);
    EXPECT_FLOAT_EQ(GetJoystickAxis(0, JOYSTICK_AXIS_Y), 1.0f);
    // Position 0 lies just off the middle of -32768..32767 and maps to about 0.000015, hence the
    // tolerance.
    EXPECT_NEAR(GetJoystickAxis(0, JOYSTICK_AXIS_Z), 0.0f, 1e-4);
    EXPECT_TRUE(IsJoystickButtonPressed(0, 3));
    EXPECT_FALSE(IsJoystickButtonPressed(0, 2));
    // Buttons beyond the mask never wrap onto a low button.
    for (int button : {33, 35, -29, -1, 1000}) EXPECT_FALSE(IsJoystickButtonPressed(0, button));

    SDL_JoystickSetVirtualButton(device_, 3, SDL_RELEASED);
    RefreshInput();
    EXPECT_FALSE(IsJoystickButtonPressed(0, 3));
}

TEST_F(VirtualJoystick, InvalidJoysticksAndAxesReadZero) {
    // Full deflection makes a wrong fallback to joystick 0 show up as 1 instead of 0.
    SDL_JoystickSetVirtualAxis(device_, JOYSTICK_AXIS_X, 32767);
    RefreshInput();
    for (int joystick : {-1, 1, 99}) {
        EXPECT_EQ(GetNumJoystickAxes(joystick), 0);
        EXPECT_EQ(GetNumJoystickButtons(joystick), 0);
        EXPECT_EQ(GetJoystickAxis(joystick, JOYSTICK_AXIS_X), 0.0f);
        EXPECT_FALSE(IsJoystickButtonPressed(joystick, 0));
    }
    // The device does have axes 6 and 7, but they lie past the six that input reports.
    for (int axis : {-1, 6, 7}) EXPECT_EQ(GetJoystickAxis(0, axis), 0.0f);
}

}  // namespace
