/*
 * Checks the two separate steps that window input goes through. TranslateWindowEvent turns one SDL
 * event into a WindowCommand, whose action decides which of its other fields has a meaning; mouse
 * positions leave it as window pixels. The whole_scale functions then convert such positions to
 * screen pixels, using the layout that Fit computes from the window and screen sizes. Small
 * builders make the SDL events by hand, so no window is opened.
 */
#include "engine/startup/window_procedure.h"

#include <gtest/gtest.h>

#include "drivers/common/whole_scale.h"

namespace {

// SDL_Event is a union, so it is zeroed first and then only the members for this type are filled.
// The other builders do the same.
SDL_Event Key(Uint32 type, SDL_Keycode key, Uint16 mod = KMOD_NONE) {
    SDL_Event event{};
    event.type = type;
    event.key.keysym.sym = key;
    event.key.keysym.mod = mod;
    return event;
}

SDL_Event Motion(int x, int y) {
    SDL_Event event{};
    event.type = SDL_MOUSEMOTION;
    event.motion.x = x;
    event.motion.y = y;
    return event;
}

SDL_Event Button(Uint32 type, Uint8 button) {
    SDL_Event event{};
    event.type = type;
    event.button.button = button;
    return event;
}

// y counts wheel steps. SDL marks a reversed wheel through direction and leaves it to the receiver
// to turn the sign.
SDL_Event Wheel(int y, Uint32 direction = SDL_MOUSEWHEEL_NORMAL) {
    SDL_Event event{};
    event.type = SDL_MOUSEWHEEL;
    event.wheel.y = y;
    event.wheel.direction = direction;
    return event;
}

SDL_Event Window(Uint8 what) {
    SDL_Event event{};
    event.type = SDL_WINDOWEVENT;
    event.window.event = what;
    return event;
}

SDL_Event Quit() {
    SDL_Event event{};
    event.type = SDL_QUIT;
    return event;
}

TEST(WindowProcedureTest, EventsBecomeTheirActions) {
    struct Case {
        const char* what;
        SDL_Event event;
        WindowAction action;
        int value;  // key, x * 1000 + y, button or delta, as the action has
    };
    // Alt matters for F4 but not for F10. Releasing F11 or F12 gives no action, whereas releasing
    // F4 or F10 is still passed on as KeyUp, even with Alt held. SDL's buttons 1, 2 and 3 become
    // 0, 1 and 2. One wheel step is 120, so -2 gives -240, and a flipped wheel changes the sign. A
    // wheel event with y of 0 gives no action.
    const Case cases[] = {
        {"close button", Window(SDL_WINDOWEVENT_CLOSE), WindowAction::Quit, 0},
        {"quit request", Quit(), WindowAction::Quit, 0},
        {"exposed", Window(SDL_WINDOWEVENT_EXPOSED), WindowAction::None, 0},
        {"Alt+F4", Key(SDL_KEYDOWN, SDLK_F4, KMOD_LALT), WindowAction::Quit, 0},
        {"F4 alone", Key(SDL_KEYDOWN, SDLK_F4), WindowAction::KeyDown, SDLK_F4},
        {"F10", Key(SDL_KEYDOWN, SDLK_F10), WindowAction::ToggleDisplayMode, 0},
        {"Alt+F10", Key(SDL_KEYDOWN, SDLK_F10, KMOD_RALT), WindowAction::ToggleDisplayMode, 0},
        {"F11", Key(SDL_KEYDOWN, SDLK_F11), WindowAction::ToggleFps, 0},
        {"F12", Key(SDL_KEYDOWN, SDLK_F12), WindowAction::RequestScreenshot, 0},
        {"letter", Key(SDL_KEYDOWN, SDLK_a), WindowAction::KeyDown, SDLK_a},
        {"F11 up", Key(SDL_KEYUP, SDLK_F11), WindowAction::None, 0},
        {"F12 up", Key(SDL_KEYUP, SDLK_F12), WindowAction::None, 0},
        {"F4 up", Key(SDL_KEYUP, SDLK_F4, KMOD_LALT), WindowAction::KeyUp, SDLK_F4},
        {"F10 up", Key(SDL_KEYUP, SDLK_F10), WindowAction::KeyUp, SDLK_F10},
        // Window pixels as they come: input maps them when they are read.
        {"inside", Motion(10, 20), WindowAction::MouseMove, 10020},
        {"left of and above", Motion(-5, -7), WindowAction::MouseMove, -5007},
        {"beyond the screen", Motion(400, 300), WindowAction::MouseMove, 400300},
        {"left down", Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT), WindowAction::MouseButtonDown, 0},
        {"middle down", Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_MIDDLE), WindowAction::MouseButtonDown, 1},
        {"right up", Button(SDL_MOUSEBUTTONUP, SDL_BUTTON_RIGHT), WindowAction::MouseButtonUp, 2},
        {"extra button", Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_X1), WindowAction::None, 0},
        {"wheel away", Wheel(1), WindowAction::MouseWheel, 120},
        {"wheel toward", Wheel(-2), WindowAction::MouseWheel, -240},
        {"flipped wheel", Wheel(1, SDL_MOUSEWHEEL_FLIPPED), WindowAction::MouseWheel, -120},
        {"sideways wheel", Wheel(0), WindowAction::None, 0},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.what);
        WindowCommand command = TranslateWindowEvent(test.event);
        EXPECT_EQ(command.action, test.action);
        // Only the field belonging to the expected action is compared. For the actions under
        // default, the 0 in the table is a filler.
        switch (test.action) {
            case WindowAction::KeyDown:
            case WindowAction::KeyUp: EXPECT_EQ(command.key, test.value); break;
            // Packs both coordinates into one number: 10,20 gives 10020 and -5,-7 gives -5007.
            case WindowAction::MouseMove: EXPECT_EQ(command.x * 1000 + command.y, test.value); break;
            case WindowAction::MouseButtonDown:
            case WindowAction::MouseButtonUp: EXPECT_EQ(command.button, test.value); break;
            case WindowAction::MouseWheel: EXPECT_EQ(command.delta, test.value); break;
            default: break;
        }
    }
}

// A 320 x 240 screen in a 1000 x 700 window is shown twice as large with
// 180 and 110 window pixels of border; in full screen on 1280 x 960, four
// times as large.
TEST(WindowProcedureTest, MousePositionsMapBackToScreenPixels) {
    struct Case {
        const char* what;
        int window_width, window_height, x, y, screen_x, screen_y;
    };
    // The scale is the largest whole number that fits both ways: 1000 / 320 gives 3 and 700 / 240
    // gives 2, so 2 is used. Window x 201 is then (201 - 180) / 2 = 10, rounded down. Positions in
    // the border move to the nearest edge: 999 would give 409 and is held at 319. In full screen
    // there is no border, so 643 / 4 gives 160.
    const Case cases[] = {
        {"inside the picture", 1000, 700, 180 + 21, 110 + 41, 10, 20},
        {"first pixel", 1000, 700, 180, 110, 0, 0},
        {"left and top border", 1000, 700, 179, 5, 0, 0},
        {"right and bottom border", 1000, 700, 999, 699, 319, 239},
        {"full screen", 1280, 960, 1279, 3, 319, 0},
        {"full screen middle", 1280, 960, 643, 482, 160, 120},
        {"window of the screen's size", 320, 240, 17, 23, 17, 23},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.what);
        const whole_scale::Layout layout = whole_scale::Fit(test.window_width, test.window_height, 320, 240);
        // Starts at -1, which no case expects, so an output that was not written shows up.
        int x = -1, y = -1;
        whole_scale::WindowToScreen(layout, 320, 240, test.x, test.y, &x, &y);
        EXPECT_EQ(x, test.screen_x);
        EXPECT_EQ(y, test.screen_y);
        // The way back need not give the original window position, since at scale 2 a block of
        // four window pixels shares one screen pixel. What must hold is that the returned position
        // maps to the same screen pixel again.
        int back_x = 0, back_y = 0;
        whole_scale::ScreenToWindow(layout, x, y, &back_x, &back_y);
        int again_x = -1, again_y = -1;
        whole_scale::WindowToScreen(layout, 320, 240, back_x, back_y, &again_x, &again_y);
        EXPECT_EQ(again_x, x);
        EXPECT_EQ(again_y, y);
    }
}

TEST(WindowProcedureTest, MouseStaysAtZeroBeforeTheScreenHasASize) {
    int x = -1, y = -1;
    // With a screen of 0 x 0 there is nothing to divide by and no last pixel to limit to. Fit and
    // WindowToScreen must both cope with that, and the outputs must be set to 0 instead of keeping
    // their -1.
    whole_scale::WindowToScreen(whole_scale::Fit(640, 480, 0, 0), 0, 0, 50, 60, &x, &y);
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 0);
}

}  // namespace
