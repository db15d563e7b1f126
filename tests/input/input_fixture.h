// Runs SDL's event loop without a window and installs a message handler that
// hands events to input the way the main window's handler does, so a test
// pushes SDL events and they arrive through PumpMessages like real ones.
#pragma once

#include <SDL.h>
#include <gtest/gtest.h>

#include "engine/devices/input.h"
#include "engine/platform/message_pump.h"

class InputTest : public ::testing::Test {
protected:
    static void Forward(const SDL_Event& event) {
        switch (event.type) {
            case SDL_KEYDOWN: KeyDown(event.key.keysym.sym); break;
            case SDL_KEYUP: KeyUp(event.key.keysym.sym); break;
            case SDL_MOUSEWHEEL: MouseWheel(event.wheel.y * 120); break;
            default: break;
        }
    }

    void SetUp() override {
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_EVENTS), 0) << SDL_GetError();
        SetMessageHandler(Forward);
        Drain();
    }
    void TearDown() override {
        Drain();
        SetMessageHandler(nullptr);
        SDL_QuitSubSystem(SDL_INIT_EVENTS);
    }

    // Leaves no key held, queued or pending.
    static void Drain() {
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
        for (int code = 0; code < 256; ++code) KeyUp(SdlKeyOf(code));
        ClearKeyQueue();
        while (GetNumMouseWheelEvents() > 0) WaitForMouseWheelEvent();
        RefreshInput();
    }

    // An SDL key for a key code; code 0 stands for a key without a code.
    static SDL_Keycode SdlKeyOf(int code);

    static void Push(Uint32 type, SDL_Keycode key) {
        SDL_Event event{};
        event.type = type;
        event.key.keysym.sym = key;
        ASSERT_EQ(SDL_PushEvent(&event), 1);
    }
    static void PushWheel(int notches) {
        SDL_Event event{};
        event.type = SDL_MOUSEWHEEL;
        event.wheel.y = notches;
        ASSERT_EQ(SDL_PushEvent(&event), 1);
    }
};

// A key no code stands for.
constexpr SDL_Keycode kUnmappedKey = SDLK_F13;
