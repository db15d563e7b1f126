/*
 * Checks how joystick input is scaled, numbered and kept across plugging, using virtual devices in
 * place of hardware. Each device test follows the same path: attach a pad, change its state
 * through SDL or the input feed, call RefreshInput to take that state over, then read it back
 * through the joystick getters. One fixture reads the device's own numbering through SDL directly;
 * the other plugs pads in and out through the feed. The layout and the controller hint are
 * process-wide, so whatever changes them puts them back.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include "engine/devices/input.h"
#include "engine/devices/input_joystick.h"
#include "engine/platform/fed_pads.h"
#include "engine/platform/input_feed.h"

#include <string>

namespace {

TEST(JoystickAxis, Normalization) {
    const struct {
        int64_t position, minimum, maximum;
        // The expected value is linear over the range: 25 in 0..100 gives 25 / 100 * 2 - 1 = -0.5.
        // An empty or reversed range gives 0 instead of a division by zero or a flipped sign.
        float value;
    } cases[] = {
        {0, 0, 65535, -1.0f},      {65535, 0, 65535, 1.0f},  {-32768, -32768, 32767, -1.0f},
        {32767, -32768, 32767, 1.0f}, {50, 0, 100, 0.0f},    {25, 0, 100, -0.5f},
        {200, 0, 100, 1.0f},       {-5, 0, 100, -1.0f},      // beyond the range: clamped
        {7, 10, 10, 0.0f},         {7, 10, 3, 0.0f},         // empty range
    };
    for (const auto& c : cases) {
        EXPECT_FLOAT_EQ(NormalizeJoystickAxis(c.position, c.minimum, c.maximum), c.value)
            << c.position << " in " << c.minimum << ".." << c.maximum;
    }
}

// A virtual SDL joystick stands in for a device, read with the device's own
// numbering.
class VirtualJoystick : public ::testing::Test {
protected:
    // The order matters. The raw layout and the device are in place before InitInput, so that it
    // picks up both, and SDL_JoystickFromInstanceID finds only joysticks that are already open, so
    // the lookup comes last.
    void SetUp() override {
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_JOYSTICK), 0) << SDL_GetError();
        SetJoystickLayout(JOYSTICK_LAYOUT_RAW);
        // Eight axes, 40 buttons and no hat: more axes and buttons than the six and 32 that input
        // exposes, so the tests can reach past both limits.
        index_ = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, 8, 40, 0);
        ASSERT_GE(index_, 0) << SDL_GetError();
        ASSERT_TRUE(InitInput());
        device_ = SDL_JoystickFromInstanceID(SDL_JoystickGetDeviceInstanceID(index_));
        ASSERT_NE(device_, nullptr);
    }
    void TearDown() override {
        // Detached before InitInput runs again; the other way round, the device would still be
        // there to be found.
        SDL_JoystickDetachVirtual(index_);
        SetJoystickLayout(JOYSTICK_LAYOUT_STANDARD);
        InitInput();  // forget the detached device
        SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
    }
    int index_ = -1;
    // Borrowed: the fixture looks it up but never closes it.
    SDL_Joystick* device_ = nullptr;
};

TEST_F(VirtualJoystick, AxesAndButtonsAfterRefresh) {
    ASSERT_EQ(GetNumJoysticks(), 1);
    EXPECT_EQ(GetNumJoystickAxes(0), 6);      // the six axes a script can name
    EXPECT_EQ(GetNumJoystickButtons(0), 32);  // the width of the button mask

    SDL_JoystickSetVirtualAxis(device_, JOYSTICK_AXIS_X, -32768);
    SDL_JoystickSetVirtualAxis(device_, JOYSTICK_AXIS_Y, 32767);
    SDL_JoystickSetVirtualButton(device_, 3, SDL_PRESSED);
    // Held down although it lies beyond the 32-bit mask; a shift that wraps would turn it into
    // button 33 - 32 = 1.
    SDL_JoystickSetVirtualButton(device_, 33, SDL_PRESSED);
    EXPECT_EQ(GetJoystickAxis(0, JOYSTICK_AXIS_X), 0.0f);  // not refreshed yet
    RefreshInput();
    EXPECT_FLOAT_EQ(GetJoystickAxis(0, JOYSTICK_AXIS_X), -1.0f);
    EXPECT_FLOAT_EQ(GetJoystickAxis(0, JOYSTICK_AXIS_Y), 1.0f);
    // An axis at rest is not exactly 0: the range -32768..32767 has no integer centre, so position
    // 0 gives 32768 / 65535 * 2 - 1, about 0.000015.
    EXPECT_NEAR(GetJoystickAxis(0, JOYSTICK_AXIS_Z), 0.0f, 1e-4);
    // Button 3 stays held for the out-of-range reads below. 35 and -29 both equal 3 modulo 32, so
    // a wrapped index would read as pressed.
    EXPECT_TRUE(IsJoystickButtonPressed(0, 3));
    EXPECT_FALSE(IsJoystickButtonPressed(0, 2));
    // Buttons beyond the mask never wrap onto a low button.
    for (int button : {33, 35, -29, -1, 1000}) EXPECT_FALSE(IsJoystickButtonPressed(0, button));

    SDL_JoystickSetVirtualButton(device_, 3, SDL_RELEASED);
    RefreshInput();
    EXPECT_FALSE(IsJoystickButtonPressed(0, 3));
}

TEST_F(VirtualJoystick, InvalidJoysticksAndAxesReadZero) {
    // Joystick 0 is pushed to full scale so that a bad index falling back to it would read 1
    // instead of 0.
    SDL_JoystickSetVirtualAxis(device_, JOYSTICK_AXIS_X, 32767);
    RefreshInput();
    for (int joystick : {-1, 1, 99}) {
        EXPECT_EQ(GetNumJoystickAxes(joystick), 0);
        EXPECT_EQ(GetNumJoystickButtons(joystick), 0);
        EXPECT_EQ(GetJoystickAxis(joystick, JOYSTICK_AXIS_X), 0.0f);
        EXPECT_FALSE(IsJoystickButtonPressed(joystick, 0));
    }
    // The device does have axes 6 and 7, but they lie past the six that can be read.
    for (int axis : {-1, 6, 7}) EXPECT_EQ(GetJoystickAxis(0, axis), 0.0f);
}

// Pads plugged in and out through the input feed's virtual pads, read in the
// standard order where a mapping names them.
class Pads : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_JOYSTICK), 0) << SDL_GetError();
        InitInput();
    }
    void TearDown() override {
        std::string ignored;
        // Tests attach different numbers of pads, so a detach that finds nothing is expected and
        // its error is dropped.
        for (int pad = 0; pad < 4; ++pad) DetachFedPad(pad, &ignored);
        InitInput();
        SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
    }
    // Returns the feed's number for the pad, or -1 if attaching failed. The other helpers take
    // this number; the getters take the joystick index, which can differ once pads have been
    // pulled out.
    static int Attach(const std::string& name) {
        int number = -1;
        std::string error;
        EXPECT_TRUE(AttachFedPad(name, &number, &error)) << error;
        return number;
    }
    static void Button(int pad, int button, bool down) {
        std::string error;
        EXPECT_TRUE(SetFedPadButton(pad, button, down, &error)) << error;
    }
    static void Axis(int pad, int axis, int value) {
        std::string error;
        EXPECT_TRUE(SetFedPadAxis(pad, axis, value, &error)) << error;
    }
    static void Detach(int pad) {
        std::string error;
        EXPECT_TRUE(DetachFedPad(pad, &error)) << error;
    }
};

// A pad wired like many DirectInput pads: face buttons, sticks and triggers
// in an order of its own, the d-pad on the hat.
std::string ScrambledMapping(const std::string& name, const std::string& a_button) {
    // Each pair is a standard control followed by the device input that drives it; h0.1 is
    // direction bit 1 (up) of hat 0. The GUID is derived from the name, so the pad must be
    // attached under that same name. a_button is variable so that two mappings for one pad can be
    // told apart.
    return FedPadGuid(name) + "," + name + ",a:" + a_button +
           ",b:b2,x:b1,y:b0,back:b8,guide:b12,start:b9,leftstick:b10,rightstick:b11,leftshoulder:b4,"
           "rightshoulder:b5,dpup:h0.1,dpdown:h0.4,dpleft:h0.8,dpright:h0.2,leftx:a1,lefty:a0,rightx:a3,"
           "righty:a2,lefttrigger:a5,righttrigger:a4,platform:Linux,\n";
}

TEST_F(Pads, AMappedPadReadsInTheStandardOrder) {
    ASSERT_EQ(AddJoystickMappings(ScrambledMapping("Scrambled Pad", "b3")), 1);
    const int pad = Attach("Scrambled Pad");
    ASSERT_EQ(GetNumJoysticks(), 1);
    ASSERT_TRUE(IsJoystickMapped(0));
    // The eleven buttons in the table below plus the four d-pad directions, 11 to 14.
    EXPECT_EQ(GetNumJoystickButtons(0), 15);
    EXPECT_EQ(GetNumJoystickAxes(0), 6);
    const struct {
        int device_button, button;
    } buttons[] = {{3, 0}, {2, 1}, {1, 2}, {0, 3}, {8, 4}, {12, 5}, {9, 6}, {10, 7}, {11, 8}, {4, 9}, {5, 10}};
    // One button is held at a time and all 15 are read, so an input that lands on two buttons is
    // caught. The release at the end of a pass is taken over by the next RefreshInput, together
    // with the next press.
    for (const auto& c : buttons) {
        Button(pad, c.device_button, true);
        RefreshInput();
        for (int button = 0; button < 15; ++button) {
            EXPECT_EQ(IsJoystickButtonPressed(0, button), button == c.button)
                << "device button " << c.device_button << ", standard button " << button;
        }
        Button(pad, c.device_button, false);
    }
    Axis(pad, 1, -32768);  // left stick X
    Axis(pad, 0, 32767);   // left stick Y
    Axis(pad, 3, 32767);   // right stick X
    Axis(pad, 5, 32767);   // left trigger
    // Triggers read 0 to 1 rather than -1 to 1, so the device's minimum is the rest position and
    // must come out as 0.
    Axis(pad, 4, -32768);  // right trigger at rest
    RefreshInput();
    EXPECT_FLOAT_EQ(GetJoystickAxis(0, JOYSTICK_AXIS_X), -1.0f);
    EXPECT_FLOAT_EQ(GetJoystickAxis(0, JOYSTICK_AXIS_Y), 1.0f);
    EXPECT_FLOAT_EQ(GetJoystickAxis(0, JOYSTICK_AXIS_Z), 1.0f);
    // Right stick Y comes from device axis 2, the one axis not moved here.
    EXPECT_NEAR(GetJoystickAxis(0, JOYSTICK_AXIS_R), 0.0f, 1e-4);
    EXPECT_FLOAT_EQ(GetJoystickAxis(0, JOYSTICK_AXIS_U), 1.0f);
    EXPECT_FLOAT_EQ(GetJoystickAxis(0, JOYSTICK_AXIS_V), 0.0f) << "a trigger at rest reads 0";
}

TEST_F(Pads, TheDpadIsButtonsOnMappedPadsAndTheHatOnOthers) {
    AddJoystickMappings(ScrambledMapping("Scrambled Pad", "b3"));
    Attach("Scrambled Pad");
    Attach("Plain Stick");
    SDL_Joystick* mapped = SDL_JoystickFromInstanceID(SDL_JoystickGetDeviceInstanceID(0));
    SDL_Joystick* plain = SDL_JoystickFromInstanceID(SDL_JoystickGetDeviceInstanceID(1));
    ASSERT_NE(mapped, nullptr);
    ASSERT_NE(plain, nullptr);
    // The hat is set through SDL directly, with opposite diagonals on the two pads, so that mixing
    // them up would flip both signs. Up and left are negative.
    SDL_JoystickSetVirtualHat(mapped, 0, SDL_HAT_LEFTUP);
    SDL_JoystickSetVirtualHat(plain, 0, SDL_HAT_RIGHTDOWN);
    RefreshInput();
    ASSERT_EQ(GetNumJoysticks(), 2);
    EXPECT_TRUE(IsJoystickButtonPressed(0, 11));  // up
    EXPECT_FALSE(IsJoystickButtonPressed(0, 12));
    EXPECT_TRUE(IsJoystickButtonPressed(0, 13));  // left
    int dx = 0, dy = 0;
    GetJoystickDpad(0, &dx, &dy);
    EXPECT_EQ(dx, -1);
    EXPECT_EQ(dy, -1);
    // No mapping: the device's own numbering and counts, the hat as d-pad.
    EXPECT_FALSE(IsJoystickMapped(1));
    EXPECT_EQ(GetNumJoystickButtons(1), 16);
    Button(1, 3, true);
    RefreshInput();
    EXPECT_TRUE(IsJoystickButtonPressed(1, 3));
    EXPECT_FALSE(IsJoystickButtonPressed(1, 0));
    GetJoystickDpad(1, &dx, &dy);
    EXPECT_EQ(dx, 1);
    EXPECT_EQ(dy, 1);
}

TEST_F(Pads, TheRawLayoutKeepsTheDevicesNumbering) {
    AddJoystickMappings(ScrambledMapping("Scrambled Pad", "b3"));
    SetJoystickLayout(JOYSTICK_LAYOUT_RAW);
    InitInput();
    const int pad = Attach("Scrambled Pad");
    Button(pad, 3, true);
    RefreshInput();
    // Restored before the checks, which still see raw numbering: the layout was applied earlier,
    // not at the time of reading.
    SetJoystickLayout(JOYSTICK_LAYOUT_STANDARD);
    EXPECT_FALSE(IsJoystickMapped(0));
    EXPECT_TRUE(IsJoystickButtonPressed(0, 3));
    EXPECT_FALSE(IsJoystickButtonPressed(0, 0));
}

TEST_F(Pads, TheUsersOwnMappingWinsOverTheFile) {
    SDL_SetHint(SDL_HINT_GAMECONTROLLERCONFIG, ScrambledMapping("Own Pad", "b7").c_str());
    AddJoystickMappings(ScrambledMapping("Own Pad", "b3"));
    const int pad = Attach("Own Pad");
    // Device button 7 appears only in the hint's mapping. Had the b3 mapping won, this press would
    // not reach standard button 0.
    Button(pad, 7, true);
    RefreshInput();
    SDL_SetHint(SDL_HINT_GAMECONTROLLERCONFIG, "");
    EXPECT_TRUE(IsJoystickButtonPressed(0, 0));
}

// Plugged in: counted at once. Pulled out: still counted, released and
// centred. Back again: the same index; another pad comes after it.
TEST_F(Pads, HotPlugKeepsEachPadsIndex) {
    EXPECT_EQ(GetNumJoysticks(), 0);
    Attach("Pad One");
    const int second = Attach("Pad Two");
    EXPECT_EQ(GetNumJoysticks(), 2);
    // Left held and deflected when the pad is pulled, so the released and centred readings
    // afterwards must come from input itself.
    Button(second, 4, true);
    Axis(second, 0, 32767);
    RefreshInput();
    EXPECT_TRUE(IsJoystickButtonPressed(1, 4));
    EXPECT_FLOAT_EQ(GetJoystickAxis(1, JOYSTICK_AXIS_X), 1.0f);

    Detach(second);
    RefreshInput();
    EXPECT_EQ(GetNumJoysticks(), 2);
    EXPECT_FALSE(IsJoystickButtonPressed(1, 4));
    EXPECT_EQ(GetJoystickAxis(1, JOYSTICK_AXIS_X), 0.0f);

    // A new pad arrives before Pad Two returns, so handing out indices by order of arrival would
    // give Pad Two's index 1 to Pad Three.
    Attach("Pad Three");
    Attach("Pad Two");
    Button(0, 1, true);  // fed pad 0 is still Pad One
    RefreshInput();
    ASSERT_EQ(GetNumJoysticks(), 3);
    EXPECT_TRUE(IsJoystickButtonPressed(0, 1));
    const int back = 1, third = 2;
    // Fed number 2 is joystick index 1 here. If the index followed the fed number, the movement
    // would show up at index 2, which is checked to be at rest.
    Axis(2, 0, -32768);  // the returning Pad Two took fed number 2
    RefreshInput();
    EXPECT_FLOAT_EQ(GetJoystickAxis(back, JOYSTICK_AXIS_X), -1.0f);
    EXPECT_NEAR(GetJoystickAxis(third, JOYSTICK_AXIS_X), 0.0f, 1e-4);
}

}  // namespace
