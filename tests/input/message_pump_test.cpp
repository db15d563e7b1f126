// How often the message pump takes the window's events.

#include <SDL.h>
#include <gtest/gtest.h>

#include "engine/platform/clock.h"
#include "engine/platform/message_pump.h"

namespace {

int g_taken = 0;
void Count(const SDL_Event&) { ++g_taken; }

class MessagePumpTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_EVENTS), 0) << SDL_GetError();
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
        SetMessageHandler(Count);
        g_taken = 0;
    }
    void TearDown() override {
        SetMessageHandler(nullptr);
        SDL_QuitSubSystem(SDL_INIT_EVENTS);
    }
    static void PushEvents(int count) {
        for (int i = 0; i < count; ++i) {
            SDL_Event event{};
            event.type = SDL_USEREVENT;
            ASSERT_EQ(SDL_PushEvent(&event), 1);
        }
    }
};

TEST_F(MessagePumpTest, APumpTakesAtMostFourEvents) {
    PushEvents(6);
    PumpMessages();
    EXPECT_EQ(g_taken, 4);
    PumpMessages();
    EXPECT_EQ(g_taken, 6);
}

// Within the millisecond of the last pump PumpMessagesIfDue takes nothing;
// once the clock has moved on it pumps like PumpMessages.
TEST_F(MessagePumpTest, PumpIfDueWaitsForTheNextMillisecond) {
    bool seen_same_millisecond = false;
    for (int attempt = 0; attempt < 100 && !seen_same_millisecond; ++attempt) {
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
        PushEvents(12);
        const uint64_t before = GetTimeMs();
        PumpMessages();
        const int taken = g_taken;
        PumpMessagesIfDue();
        PumpMessagesIfDue();
        // Only a run that stayed inside one millisecond shows the rule.
        if (GetTimeMs() != before) continue;
        seen_same_millisecond = true;
        EXPECT_EQ(g_taken, taken);
    }
    EXPECT_TRUE(seen_same_millisecond);
    const int taken = g_taken;
    SDL_Delay(2);
    PumpMessagesIfDue();
    EXPECT_EQ(g_taken, taken + 4);
}

}  // namespace
