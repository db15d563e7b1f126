/*
 * Checks the way from a text script of input to the handler that receives SDL events.
 * ParseInputFeed turns lines into timed FedEvents, which Describe flattens into strings so that a
 * whole feed can be compared at once. Further tests compare the engine's key codes with their SDL
 * keys, and count how many queued events one PumpMessages call hands over. The pump tests share a
 * global counter and the one installed handler, so each starts SDL and installs the handler first,
 * then clears both at its end.
 */
#include "engine/platform/input_feed.h"

#include "engine/devices/key_codes.h"
#include "engine/platform/message_pump.h"
#include "engine/platform/sdl_keys.h"

#include <gtest/gtest.h>

#include <set>

namespace {

// One event as "time type detail", for comparing whole feeds.
std::string Describe(const FedEvent& fed) {
    const SDL_Event& e = fed.event;
    std::string time = std::to_string(fed.time_ms) + " ";
    const std::string pad = std::to_string(fed.pad) + " ";
    // Pad actions return here from their own fields. Only FedAction::Event goes on to the SDL
    // event below.
    switch (fed.action) {
        case FedAction::AttachPad: return time + "attach '" + fed.name + "'";
        // pad already ends in a blank, which is why the expected text is "detach 0 " with a blank
        // at its end.
        case FedAction::DetachPad: return time + "detach " + pad;
        case FedAction::PadButton: return time + "pad " + pad + "button " + std::to_string(fed.control) + "=" + std::to_string(fed.value);
        case FedAction::PadAxis: return time + "pad " + pad + "axis " + std::to_string(fed.control) + "=" + std::to_string(fed.value);
        case FedAction::Event: break;
    }
    // A press line yields two events with the same time, and only its release carries this flag,
    // as in "7 down A", "7 (held) up A".
    if (fed.press_release) time += "(held) ";
    switch (e.type) {
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            return time + (e.type == SDL_KEYDOWN ? "down " : "up ") + SDL_GetKeyName(e.key.keysym.sym) +
                   ((e.key.keysym.mod & KMOD_ALT) ? " +alt" : "");
        case SDL_MOUSEMOTION:
            return time + "mouse " + std::to_string(e.motion.x) + "," + std::to_string(e.motion.y);
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            return time + (e.type == SDL_MOUSEBUTTONDOWN ? "button down " : "button up ") +
                   std::to_string(e.button.button) + " at " + std::to_string(e.button.x) + "," +
                   std::to_string(e.button.y);
        case SDL_MOUSEWHEEL: return time + "wheel " + std::to_string(e.wheel.y);
        case SDL_WINDOWEVENT: return time + (e.window.event == SDL_WINDOWEVENT_CLOSE ? "close" : "window");
        case SDL_TEXTINPUT: return time + "text [" + e.text.text + "]";
        default: return time + "?";
    }
}

TEST(InputFeedTest, LinesBecomeTimedEvents) {
    struct Case {
        const char* feed;
        std::vector<std::string> events;
    };
    // A time with + counts from the line before: 100 and +50 give 150. Events come out in time
    // order, so a close at 200 written first follows a press at 100. Alt's own down event already
    // has the modifier and its up event does not. Buttons 0 and 2 become SDL's 1 and 3, placed at
    // the last mouse position. Wheel values are divided by 120, but 30 still gives one step
    // instead of none.
    const Case cases[] = {
        {"100 down KEY_ENTER\n+50 up KEY_ENTER\n", {"100 down Return", "150 up Return"}},
        {"# a comment\n\n7 press KEY_A\r\n", {"7 down A", "7 (held) up A"}},
        {"0 down KEY_ALT\n10 press KEY_F4\n20 up KEY_ALT\n30 press KEY_F4\n",
         {"0 down Left Alt +alt", "10 down F4 +alt", "10 (held) up F4 +alt", "20 up Left Alt", "30 down F4",
          "30 (held) up F4"}},
        {"5 mouse 3 4\n6 button down 0\n7 button up 2\n", {"5 mouse 3,4", "6 button down 1 at 3,4", "7 button up 3 at 3,4"}},
        {"1 wheel -120\n2 wheel 240\n3 wheel 30\n", {"1 wheel -1", "2 wheel 2", "3 wheel 1"}},
        {"200 close\n100 press KEY_NUM_5\n", {"100 down Keypad 5", "100 (held) up Keypad 5", "200 close"}},
        {"5 attach-pad  Arcade Stick 2 \n+5 pad-button 0 14 down\n+5 pad-button 1 0 up\n+5 pad-axis 0 5 -32768\n"
         "+5 detach-pad 0\n",
         {"5 attach 'Arcade Stick 2'", "10 pad 0 button 14=1", "15 pad 1 button 0=0", "20 pad 0 axis 5=-32768",
          "25 detach 0 "}},
        // A '#' after a blank starts a comment, as in the README's example.
        {"500 press KEY_ENTER          # pressed and released\n+100 wheel -120 #away\n"
         "+0 attach-pad Pad#2  # a '#' inside a word is kept\n",
         {"500 down Return", "500 (held) up Return", "600 wheel -1", "600 attach 'Pad#2'"}},
        // Typed text: the rest of the line, blanks kept, in pieces of 31 bytes.
        {"9 text a + b  \n", {"9 text [a + b  ]"}},
        {"9 text 0123456789012345678901234567890123456789\n",
         {"9 text [0123456789012345678901234567890]", "9 text [123456789]"}},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.feed);
        std::vector<std::string> errors;
        std::vector<std::string> described;
        for (const FedEvent& fed : ParseInputFeed(test.feed, &errors)) described.push_back(Describe(fed));
        EXPECT_EQ(described, test.events);
        // front() is evaluated only when the expectation fails, and then the list has an element.
        EXPECT_TRUE(errors.empty()) << errors.front();
    }
}

TEST(InputFeedTest, UnreadableLinesAreReportedAndSkipped) {
    std::vector<std::string> errors;
    // Nine bad lines come before one good line. In order: a time that is no number, an unknown
    // key, an unknown word, a missing y, a button above 2, a wheel of zero, a negative time, a
    // surplus word and a text line without text. Each must add one error and no event.
    std::vector<FedEvent> events = ParseInputFeed(
        "abc down KEY_A\n10 down KEY_NOPE\n10 jump\n10 mouse 1\n10 button down 3\n10 wheel 0\n"
        "-5 close\n10 close now\n10 text\n20 close\n",
        &errors);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(Describe(events[0]), "20 close");
    ASSERT_EQ(errors.size(), 9u);
    // rfind with start 0 can match only at the beginning, so this tests for a prefix. Line numbers
    // count from 1.
    EXPECT_EQ(errors[0].rfind("line 1: ", 0), 0u);
    EXPECT_EQ(errors[1], "line 2: unknown key 'KEY_NOPE'");
}

TEST(InputFeedTest, UnreadablePadLinesAreReported) {
    // The limits sit next to accepted values: 32768 is one above the largest signed 16-bit axis
    // value, while -32768 is accepted in the table further up. Button 256 and pad -1 are refused,
    // and a button state other than up or down is an error.
    const char* lines[] = {
        "1 attach-pad\n", "1 detach-pad\n", "1 detach-pad x\n", "1 pad-button 0 1\n", "1 pad-button 0 1 held\n",
        "1 pad-button -1 1 down\n", "1 pad-button 0 256 down\n", "1 pad-axis 0 1\n", "1 pad-axis 0 1 32768\n",
        "1 pad-axis 0 x 5\n",
    };
    for (const char* line : lines) {
        std::vector<std::string> errors;
        EXPECT_TRUE(ParseInputFeed(line, &errors).empty()) << line;
        EXPECT_EQ(errors.size(), 1u) << line;
    }
}

// Both tables must list the same codes and names in the same order, because they are compared
// index by index. A new key therefore has to be added to both at the same position.
TEST(SdlKeysTest, EveryKeyCodeHasItsOwnSdlKey) {
    size_t count = 0;
    const KeyName* names = GetKeyNames(&count);
    size_t binding_count = 0;
    const SdlKeyBinding* bindings = GetSdlKeyBindings(&binding_count);
    ASSERT_EQ(binding_count, count);
    std::set<SDL_Keycode> keys;
    for (size_t i = 0; i < count; ++i) {
        SCOPED_TRACE(names[i].name);
        EXPECT_EQ(bindings[i].code, names[i].code);
        EXPECT_STREQ(bindings[i].name, names[i].name);
        EXPECT_EQ(SdlKeyForKeyCode(names[i].code), bindings[i].key);
        keys.insert(bindings[i].key);
    }
    // The set drops duplicates, so its size equals count only if no two key codes share an SDL
    // key.
    EXPECT_EQ(keys.size(), count);
    EXPECT_EQ(SdlKeyForKeyCode(0), SDLK_UNKNOWN);
    EXPECT_EQ(SdlKeyForKeyCode(91), SDLK_UNKNOWN);
}

// Global so that the handlers, lambdas without captures, can count into it. The tests reset it
// before they pump.
int g_handled = 0;

TEST(MessagePumpTest, HandlesAtMostFourEventsPerCall) {
    ASSERT_EQ(SDL_Init(SDL_INIT_EVENTS), 0) << SDL_GetError();
    SetMessageHandler([](const SDL_Event&) { ++g_handled; });
    for (int i = 0; i < 6; ++i) {
        SDL_Event event{};
        event.type = SDL_USEREVENT;
        ASSERT_EQ(SDL_PushEvent(&event), 1);
    }
    // Six events are queued: the first call takes four, the second the remaining two, the third
    // finds none. Events above the limit wait in the queue and are not lost.
    const int expected[] = {4, 2, 0};
    for (int handled : expected) {
        g_handled = 0;
        PumpMessages();
        EXPECT_EQ(g_handled, handled);
    }
    // The handler outlives the test unless it is cleared here.
    SetMessageHandler(nullptr);
    SDL_Quit();
}

// Pumps come far more often than the window system is asked for events
// (before every script a map runs): an event already queued is still taken
// by the very next pump, however soon it comes.
TEST(MessagePumpTest, QueuedEventsAreTakenByTheNextPumpHoweverSoon) {
    ASSERT_EQ(SDL_Init(SDL_INIT_EVENTS), 0) << SDL_GetError();
    SetMessageHandler([](const SDL_Event&) { ++g_handled; });
    // Each round pumps an empty queue, pushes one event and pumps again at once. If a pump skipped
    // the queue because the last one was very recent, the second count would be 0. Many rounds
    // make such a short interval likely to be hit.
    for (int i = 0; i < 200; ++i) {
        g_handled = 0;
        PumpMessages();
        EXPECT_EQ(g_handled, 0) << i;
        SDL_Event event{};
        event.type = SDL_USEREVENT;
        ASSERT_EQ(SDL_PushEvent(&event), 1);
        PumpMessages();
        EXPECT_EQ(g_handled, 1) << i;
    }
    SetMessageHandler(nullptr);
    SDL_Quit();
}

}  // namespace
