#include <gtest/gtest.h>

#include <string>

#include "engine/devices/key_codes.h"
#include "engine/devices/video.h"
#include "engine/platform/sdl_keys.h"
#include "tests/input/input_fixture.h"

SDL_Keycode InputTest::SdlKeyOf(int code) {
    return code == 0 ? kUnmappedKey : SdlKeyForKeyCode(code);
}

namespace {

int Code(const char* name) { return KeyNameToCode(name); }

TEST_F(InputTest, EveryKeyCodeRoundTripsThroughItsSdlKey) {
    for (int code = 1; code <= 90; ++code) EXPECT_EQ(KeyCodeFromSdl(SdlKeyOf(code)), code);
    EXPECT_EQ(KeyCodeFromSdl(SDLK_RSHIFT), Code("KEY_SHIFT"));
    EXPECT_EQ(KeyCodeFromSdl(SDLK_RCTRL), Code("KEY_CTRL"));
    EXPECT_EQ(KeyCodeFromSdl(SDLK_RALT), Code("KEY_ALT"));
    EXPECT_EQ(KeyCodeFromSdl(SDLK_KP_ENTER), Code("KEY_ENTER"));
    EXPECT_EQ(KeyCodeFromSdl(kUnmappedKey), 0);
    EXPECT_EQ(KeyCodeFromSdl(SDLK_UNKNOWN), 0);
}

TEST_F(InputTest, RepeatsAndUnmappedKeysAreQueuedInOrder) {
    for (int i = 0; i < 4; ++i) Push(SDL_KEYDOWN, SDLK_a);  // a press and three repeats
    Push(SDL_KEYDOWN, kUnmappedKey);
    EXPECT_FALSE(AreKeysLeft());  // nothing arrives before a pump
    const int a = Code("KEY_A");
    for (int expected : {a, a, a, a, 0}) EXPECT_EQ(WaitForKey(), expected);
    EXPECT_FALSE(AreKeysLeft());
}

TEST_F(InputTest, PopKeyAndQueueCount) {
    KeyDown(SDLK_x);
    KeyDown(SDLK_y);
    EXPECT_EQ(GetNumQueuedKeys(), 2);
    EXPECT_EQ(PopKey(), Code("KEY_X"));
    EXPECT_EQ(PopKey(), Code("KEY_Y"));
    EXPECT_EQ(PopKey(), 0);
    EXPECT_EQ(GetNumQueuedKeys(), 0);
}

TEST_F(InputTest, PressedStateFollowsPressAndReleaseAtEachRefresh) {
    const int shift = Code("KEY_SHIFT");
    Push(SDL_KEYDOWN, SDLK_RSHIFT);
    EXPECT_FALSE(IsKeyPressed(shift));  // the snapshot is the last refresh's
    RefreshInput();
    EXPECT_TRUE(IsKeyPressed(shift));
    EXPECT_TRUE(IsAnyKeyPressed());
    Push(SDL_KEYUP, SDLK_RSHIFT);
    RefreshInput();
    EXPECT_FALSE(IsKeyPressed(shift));
    EXPECT_FALSE(IsAnyKeyPressed());

    // A key without a code is held as code 0, which counts as any key.
    Push(SDL_KEYDOWN, kUnmappedKey);
    RefreshInput();
    EXPECT_TRUE(IsKeyPressed(0));
    EXPECT_TRUE(IsAnyKeyPressed());
    for (int code : {-1, 256, 1000}) EXPECT_FALSE(IsKeyPressed(code));
}

TEST_F(InputTest, ToggleStatesAndTheScreenshotRequest) {
    const SDL_Keymod saved = SDL_GetModState();
    SDL_SetModState(static_cast<SDL_Keymod>(KMOD_CAPS | KMOD_SCROLL));
    RefreshInput();
    EXPECT_TRUE(GetToggleState(Code("KEY_CAPSLOCK")));
    EXPECT_FALSE(GetToggleState(Code("KEY_NUMLOCK")));
    EXPECT_TRUE(GetToggleState(Code("KEY_SCROLLOCK")));
    EXPECT_FALSE(GetToggleState(Code("KEY_A")));
    EXPECT_NE(CaptureFlag(), 0);  // Scroll Lock on keeps a capture going

    SDL_SetModState(KMOD_NUM);
    RefreshInput();
    EXPECT_FALSE(GetToggleState(Code("KEY_CAPSLOCK")));
    EXPECT_TRUE(GetToggleState(Code("KEY_NUMLOCK")));
    EXPECT_FALSE(GetToggleState(Code("KEY_SCROLLOCK")));
    EXPECT_EQ(CaptureFlag(), 0);  // turning it off ends the capture

    // An F12 request made while Scroll Lock stays off outlives the refresh,
    // so the next frame flip still takes its screenshot.
    CaptureFlag() = 1;
    RefreshInput();
    EXPECT_EQ(CaptureFlag(), 1);
    CaptureFlag() = 0;
    SDL_SetModState(saved);
    RefreshInput();
}

TEST_F(InputTest, KeyStrings) {
    const struct {
        const char* key;
        bool shift;
        const char* text;
    } cases[] = {
        {"KEY_A", false, "a"},          {"KEY_Z", true, "Z"},
        {"KEY_0", true, ")"},           {"KEY_2", true, "@"},
        {"KEY_5", true, "%"},           {"KEY_9", false, "9"},
        {"KEY_NUM_5", true, "5"},       {"KEY_NUM_0", false, "0"},
        {"KEY_TILDE", false, "`"},      {"KEY_TILDE", true, "~"},
        {"KEY_MINUS", true, "_"},       {"KEY_EQUALS", true, "+"},
        {"KEY_SPACE", true, " "},       {"KEY_OPENBRACE", true, "{"},
        {"KEY_CLOSEBRACE", false, "]"}, {"KEY_SEMICOLON", true, ":"},
        {"KEY_APOSTROPHE", false, "'"}, {"KEY_APOSTROPHE", true, "\""},
        {"KEY_COMMA", true, "<"},       {"KEY_PERIOD", true, ">"},
        {"KEY_SLASH", true, "?"},       {"KEY_BACKSLASH", false, "\\"},
        {"KEY_BACKSLASH", true, "|"},   {"KEY_ENTER", false, ""},
        {"KEY_F1", true, ""},           {"KEY_SHIFT", false, ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(std::string(GetKeyString(Code(c.key), c.shift)), c.text) << c.key << c.shift;
    }
    for (int code : {0, -1, 91, 255, 256}) EXPECT_STREQ(GetKeyString(code, false), "");
}

TEST(InputWithoutEventLoop, WaitsDoNotHang) {
    // CTest runs every test in a process of its own; run by hand after the
    // joystick tests, SDL's event loop is already up for good.
    if (SDL_WasInit(SDL_INIT_EVENTS) != 0) GTEST_SKIP() << "SDL's event loop is running";
    ClearKeyQueue();
    EXPECT_EQ(WaitForKey(), 0);
    EXPECT_EQ(WaitForMouseWheelEvent(), 0);
}

}  // namespace
