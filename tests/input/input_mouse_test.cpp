#include <gtest/gtest.h>

#include "tests/input/input_fixture.h"

namespace {

TEST_F(InputTest, MousePositionAndButtons) {
    MouseMove(12, 34);
    EXPECT_EQ(GetMouseX(), 12);
    EXPECT_EQ(GetMouseY(), 34);
    SetMousePosition(5, 6);  // no window: the stored position still follows
    EXPECT_EQ(GetMouseX(), 5);
    EXPECT_EQ(GetMouseY(), 6);

    // A motion's window pixel is mapped when read: with no screen yet it
    // reads as pixel 0; a position the game sets is read as it was set.
    PointerMoved(50, 60);
    EXPECT_EQ(GetMouseX(), 0);
    EXPECT_EQ(GetMouseY(), 0);
    SetMousePosition(7, 8);
    EXPECT_EQ(GetMouseX(), 7);
    EXPECT_EQ(GetMouseY(), 8);

    MouseButtonDown(MOUSE_RIGHT);
    EXPECT_TRUE(IsMouseButtonPressed(MOUSE_RIGHT));
    EXPECT_FALSE(IsMouseButtonPressed(MOUSE_LEFT));
    MouseButtonUp(MOUSE_RIGHT);
    EXPECT_FALSE(IsMouseButtonPressed(MOUSE_RIGHT));
    for (int button : {-1, 3, 99}) {
        MouseButtonDown(button);  // ignored, never written out of bounds
        EXPECT_FALSE(IsMouseButtonPressed(button));
    }
}

TEST_F(InputTest, WheelQueueHoldsOneEntryPerMessage) {
    for (int delta : {120, -240, 0, 1, -1}) MouseWheel(delta);
    EXPECT_EQ(GetNumMouseWheelEvents(), 4);
    for (int expected : {3, 4, 3, 4}) EXPECT_EQ(WaitForMouseWheelEvent(), expected);
    EXPECT_EQ(GetNumMouseWheelEvents(), 0);

    // Through the event loop: the wait pumps until the entry is there.
    PushWheel(-2);
    EXPECT_EQ(GetNumMouseWheelEvents(), 0);
    EXPECT_EQ(WaitForMouseWheelEvent(), MOUSE_WHEEL_DOWN);
}

}  // namespace
