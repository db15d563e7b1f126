// The engine's binding to its driver, against stand-in drivers that count
// calls: loading and its error texts, resolution switches, the frame flip
// (FPS display, message pumping, screen captures) and frame pacing.
#include <SDL.h>
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "engine/devices/video.h"
#include "engine/devices/video_clock.h"
#include "engine/devices/video_frame_limiter.h"
#include "engine/platform/message_pump.h"
#include "tests/video/fake_driver.h"

namespace {

// A clock that moves only when told to, or when someone sleeps on it.
uint64_t g_now = 0;
// Kept apart from g_now so that a test can tell time slept from time that passed in yields:
// FakeSleep(0) moves the clock by 1 but adds nothing here.
uint64_t g_slept = 0;
int g_sleeps = 0;
uint64_t FakeClock() { return g_now; }
void FakeSleep(uint64_t ms) {
    ++g_sleeps;
    g_slept += ms;
    // If a yield left the clock standing, a loop that yields until a deadline would never end.
    g_now += ms > 0 ? ms : 1;  // a yield lets a millisecond pass
}

std::vector<std::string> g_overlay_texts;
void RecordOverlayText(const void*, int x, int y, const char* text, PixelRGBA color) {
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 0);
    // The AND of the four channels is 255 only if each of them is 255, which means opaque white.
    EXPECT_EQ(color.red & color.green & color.blue & color.alpha, 255);
    g_overlay_texts.push_back(text);
}

int g_captures = 0;
void CountCapture() { ++g_captures; }

int g_messages = 0;
void CountMessage(const SDL_Event&) { ++g_messages; }

class BindingTest : public ::testing::Test {
protected:
    // Runs once for BindingTest and again for CaptureTest, each time with a fresh SDL and window.
    // The 0 passed to setenv keeps a video driver already chosen in the environment.
    static void SetUpTestSuite() {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
        window_ = SDL_CreateWindow("binding", 0, 0, 32, 32, 0);
    }
    static void TearDownTestSuite() {
        SDL_DestroyWindow(window_);
        SDL_Quit();
    }

    // The binding's clock, capture flag and FPS switch outlive a test, so they are put back here.
    // The working directory matters because drivers are loaded from the relative path
    // system/video/. Tests that check exact times count from 5000.
    void SetUp() override {
        ASSERT_EQ(chdir(FAKE_ENGINE_DIR), 0);
        g_now = 5000;
        g_slept = 0;
        g_sleeps = 0;
        SetVideoClock(FakeClock, FakeSleep);
        g_overlay_texts.clear();
        g_captures = 0;
        CaptureFlag() = 0;
        // The switch can only be flipped, not set, so its state is asked first.
        if (IsFpsShown()) ToggleFps();
    }
    // The binding lets go of the driver before the fixture does, so the library is still mapped
    // while the binding closes it. Clearing the overlay font also drops a pointer to a test's
    // local variable.
    void TearDown() override {
        UnloadVideoDriver();
        if (fake_) dlclose(fake_);  // now the stand-in unloads, and starts afresh in the next test
        fake_ = nullptr;
        SetVideoClock(nullptr, nullptr);
        SetOverlayFont(nullptr);
        SetOverlayTextFunction(nullptr);
        SetScreenCaptureFunction(nullptr);
    }

    // Loads the complete stand-in and returns its call log, which stays
    // readable after the binding lets the library go.
    FakeDriverLog* LoadFake(int capture_mode = 0, int capture_timer = 1000, int capture_frame_rate = 1) {
        if (!LoadVideoDriver(window_, "fake_driver.so", capture_mode, capture_timer, capture_frame_rate)) return nullptr;
        // RTLD_NOLOAD gives a handle only to a library that is already loaded, so this takes a
        // second reference to the binding's copy rather than loading one. The check on fake_ keeps
        // it to one reference, which matches the single dlclose in TearDown.
        if (!fake_) fake_ = dlopen("system/video/fake_driver.so", RTLD_NOW | RTLD_NOLOAD);
        if (!fake_) return nullptr;
        auto state = reinterpret_cast<FakeDriverLog* (*)()>(dlsym(fake_, "FakeDriverState"));
        return state ? state() : nullptr;
    }

    void* fake_ = nullptr;
    static SDL_Window* window_;
};

SDL_Window* BindingTest::window_ = nullptr;

TEST_F(BindingTest, MissingLibraryIsReported) {
    testing::internal::CaptureStdout();
    EXPECT_FALSE(LoadVideoDriver(window_, "no_such_driver.so", 0, 1000, 1));
    const std::string out = testing::internal::GetCapturedStdout();
    // The message must come first in the output, but more text may follow it.
    EXPECT_EQ(out.find("LoadLibrary failed to load system/video/no_such_driver.so\n"), 0u) << out;
}

TEST_F(BindingTest, MissingEntryPointsAreNamedAndTheDriverRefused) {
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    EXPECT_FALSE(LoadVideoDriver(window_, "fake_driver_incomplete.so", 0, 1000, 1));
    const std::string err = testing::internal::GetCapturedStderr();
    const std::string out = testing::internal::GetCapturedStdout();
    // Both missing names are expected, so the search must go on after the first failure. The names
    // go to stderr and the summary to stdout.
    EXPECT_EQ(err,
              "Could not get entry point GetProcAddress(GraphicsDriver, \"FlipScreen\")\n"
              "Could not get entry point GetProcAddress(GraphicsDriver, \"DrawGradientCircle\")\n");
    EXPECT_EQ(out, "Couldn't get all entry points\n");
    EXPECT_EQ(GetVideoDriver().DrawPoint, nullptr);
    // A null result from RTLD_NOLOAD shows that no reference to the library is left.
    EXPECT_EQ(dlopen("system/video/fake_driver_incomplete.so", RTLD_NOW | RTLD_NOLOAD), nullptr)
        << "the refused library is released";
}

TEST_F(BindingTest, CompleteDriverFillsTheWholeTable) {
    ASSERT_NE(LoadFake(), nullptr);
// The list macro applies this to each entry point, so a new entry is checked without a change
// here. The semicolon belongs to the macro because the use below adds none.
#define EXPECT_RESOLVED(name) EXPECT_NE(reinterpret_cast<void*>(GetVideoDriver().name), nullptr) << #name;
    TALVEK_VIDEO_ENTRY_POINTS(EXPECT_RESOLVED)
#undef EXPECT_RESOLVED
    EXPECT_EQ(GetScreenWidth(), 0);
    EXPECT_EQ(GetScreenHeight(), 0);
}

TEST_F(BindingTest, SwitchResolutionInitialisesOnlyOnChange) {
    FakeDriverLog* log = LoadFake();
    ASSERT_NE(log, nullptr);
    EXPECT_TRUE(SwitchResolution(320, 240));
    EXPECT_EQ(log->init_calls, 1);
    EXPECT_EQ(log->close_calls, 0) << "nothing to close before the first switch";
    EXPECT_EQ(log->init_window, window_);
    EXPECT_EQ(log->init_width, 320);
    EXPECT_EQ(log->init_height, 240);

    EXPECT_TRUE(SwitchResolution(320, 240));
    EXPECT_EQ(log->init_calls, 1) << "the same size does not call the driver";
    EXPECT_EQ(log->close_calls, 0);

    EXPECT_TRUE(SwitchResolution(640, 480));
    EXPECT_EQ(log->close_calls, 1);
    EXPECT_EQ(log->init_calls, 2);
    EXPECT_EQ(GetScreenWidth(), 640);
    EXPECT_EQ(GetScreenHeight(), 480);

    UnloadVideoDriver();
    // The log is still readable after the unload because the fixture holds its own reference to
    // the library.
    EXPECT_EQ(log->close_calls, 2) << "unloading closes the driver";
    EXPECT_EQ(GetVideoDriver().FlipScreen, nullptr);
    EXPECT_EQ(GetScreenWidth(), 0);
}

TEST_F(BindingTest, FailedSwitchEndsTheProgram) {
    // The block runs in a child process, so neither the exit nor the driver loaded there touches
    // this one. The last argument is a regular expression, hence the escaped dots and brackets.
    EXPECT_EXIT(
        {
            FakeDriverLog* log = LoadFake();
            if (log) log->init_result = false;
            SwitchResolution(320, 240);
        },
        ::testing::ExitedWithCode(1),
        "Could not switch resolutions\\.  Try configuring\nTalvek to run in a window \\(non-fullscreen\\.\\)");
}

TEST_F(BindingTest, ToggleDisplayModePassesOnTheDriversAnswer) {
    EXPECT_FALSE(ToggleDisplayMode()) << "no driver, no toggle";
    FakeDriverLog* log = LoadFake();
    ASSERT_NE(log, nullptr);
    EXPECT_TRUE(ToggleDisplayMode());
    log->toggle_result = false;
    EXPECT_FALSE(ToggleDisplayMode());
    // The first toggle came before a driver was loaded, so it is not among the two.
    EXPECT_EQ(log->toggle_calls, 2);
}

TEST_F(BindingTest, SetWindowTitleNamesTheWindow) {
    ASSERT_NE(LoadFake(), nullptr);
    EXPECT_TRUE(SetWindowTitle("Game - Talvek v1.6"));
    EXPECT_STREQ(SDL_GetWindowTitle(window_), "Game - Talvek v1.6");
}

TEST_F(BindingTest, FpsOverlayShowsTheFlipsOfThePreviousSecond) {
    FakeDriverLog* log = LoadFake();
    ASSERT_NE(log, nullptr);
    int font = 0;
    SetOverlayTextFunction(RecordOverlayText);
    SetOverlayFont(&font);
    FlipFrame();  // not shown yet
    EXPECT_TRUE(g_overlay_texts.empty());
    ToggleFps();
    for (int i = 0; i < 10; ++i) {
        g_now += 100;
        FlipFrame();  // the eleventh flip comes 1000 ms after the first
    }
    // At 6000 exactly 1000 ms have passed and the text still reads 0; one more millisecond
    // completes the second. The 11 are the hidden flip at 5000 and the ten from 5100 to 6000,
    // without the flip at 6001 that first shows them.
    g_now += 1;
    FlipFrame();
    g_now += 500;
    FlipFrame();
    ASSERT_EQ(g_overlay_texts.size(), 12u);
    EXPECT_EQ(g_overlay_texts[0], "FPS: 0");
    EXPECT_EQ(g_overlay_texts[9], "FPS: 0");
    EXPECT_EQ(g_overlay_texts[10], "FPS: 11");
    EXPECT_EQ(g_overlay_texts[11], "FPS: 11") << "changes at most once a second";
    EXPECT_EQ(log->flip_calls, 13);

    SetOverlayFont(nullptr);
    FlipFrame();
    EXPECT_EQ(g_overlay_texts.size(), 12u) << "no font, no overlay";
}

TEST_F(BindingTest, FlipPumpsMessagesEveryEighthFlip) {
    ASSERT_NE(LoadFake(), nullptr);
    // Events left from creating the window would be counted too.
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    g_messages = 0;
    SetMessageHandler(CountMessage);
    SDL_Event event = {};
    event.type = SDL_USEREVENT;
    // SDL copies the event into its queue, so one struct serves for all. Twenty are more than the
    // two pumps can take, so the limit of four per pump decides the count and not an empty queue.
    for (int i = 0; i < 20; ++i) SDL_PushEvent(&event);
    for (int i = 0; i < 9; ++i) FlipFrame();  // pumps on the 1st and the 9th, at most four events each
    SetMessageHandler(nullptr);
    EXPECT_EQ(g_messages, 8);
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
}

struct CaptureCase {
    const char* name;
    int mode;
    int timer;
    int frame_rate;
    int flips;         // 100 ms apart
    int captures;      // expected screenshots
    bool still_set;    // capture flag after the flips
};

class CaptureTest : public BindingTest, public ::testing::WithParamInterface<CaptureCase> {};

// The clock moves after each flip, so frame n is flipped n * 100 ms after the first. In the third
// case, seven flips at every third frame capture frames 0, 3 and 6, and the flag stays set because
// that mode does not clear it.
TEST_P(CaptureTest, CapturesTheFramesOfItsMode) {
    const CaptureCase& c = GetParam();
    FakeDriverLog* log = LoadFake(c.mode, c.timer, c.frame_rate);
    ASSERT_NE(log, nullptr);
    SetScreenCaptureFunction(CountCapture);
    CaptureFlag() = 1;
    for (int i = 0; i < c.flips; ++i) {
        FlipFrame();
        g_now += 100;
    }
    EXPECT_EQ(g_captures, c.captures);
    EXPECT_EQ(CaptureFlag() != 0, c.still_set);
    EXPECT_EQ(log->flip_calls, c.flips);
}

INSTANTIATE_TEST_SUITE_P(
    Modes, CaptureTest,
    ::testing::Values(CaptureCase{"SingleShot", 0, 1000, 3, 5, 1, false},
                      // Frames 0, 2, … 10 lie within the second; frame 11 ends it.
                      CaptureCase{"TimedEverySecondFrame", 1, 1000, 2, 15, 6, false},
                      CaptureCase{"WhileRequestedEveryThirdFrame", 2, 1000, 3, 7, 3, true}),
    [](const ::testing::TestParamInfo<CaptureCase>& info) { return std::string(info.param.name); });

TEST_F(BindingTest, UnlimitedFrameRatePresentsEveryFlipAndClearsTheScreen) {
    FakeDriverLog* log = LoadFake();
    ASSERT_NE(log, nullptr);
    ASSERT_TRUE(SwitchResolution(320, 200));
    FrameLimiter limiter;
    // A rate of 0 means no limit: no flip is skipped and none waits.
    limiter.SetFrameRate(0);
    for (int i = 0; i < 5; ++i) limiter.FlipScreen();
    EXPECT_EQ(limiter.GetFrameRate(), 0u);
    EXPECT_EQ(log->flip_calls, 5);
    EXPECT_EQ(log->rectangle_calls, 5);
    // The log keeps the arguments of the last rectangle, which must cover the whole screen at the
    // size set by SwitchResolution.
    EXPECT_EQ(std::vector<int>(log->rectangle, log->rectangle + 4), (std::vector<int>{0, 0, 320, 200}));
    EXPECT_EQ(log->rectangle_color.alpha, 255);
    EXPECT_EQ(log->rectangle_color.red | log->rectangle_color.green | log->rectangle_color.blue, 0);
    EXPECT_EQ(g_now, 5000u) << "no waiting";
}

// 50 fps: every flip returns exactly at the end of its 20 ms period, having
// slept for most of it.
TEST_F(BindingTest, PacedFramesEndOnTheirDeadlineMostlyAsleep) {
    FakeDriverLog* log = LoadFake();
    ASSERT_NE(log, nullptr);
    FrameLimiter limiter;
    limiter.SetFrameRate(50);
    EXPECT_EQ(limiter.GetFrameRate(), 50u);
    for (int frame = 1; frame <= 10; ++frame) {
        g_now += 3;  // the game's own work
        limiter.FlipScreen();
        // With 3 ms of work, 17 ms remain in each period. Deadlines count from the 5000 at which
        // the rate was set, so an error in one frame would show in the later ones.
        EXPECT_EQ(g_now, 5000u + 20 * frame) << frame;
        EXPECT_TRUE(limiter.ShouldRender());
    }
    EXPECT_EQ(log->flip_calls, 10);
    // Ten frames wait 170 ms in all, and at least 150 of them must be real sleep. That leaves
    // about 2 ms per frame for yields, which add nothing to g_slept.
    EXPECT_GE(g_slept, 10u * 15) << "slept " << g_slept << " of 170 ms waited";
    EXPECT_LE(g_sleeps, 10 * 4);
}

// A game that needs 100 ms per frame at 60 fps is always late: after the
// first frame, twenty are skipped before the next one is presented.
TEST_F(BindingTest, LateFramesAreSkippedTwentyInARow) {
    FakeDriverLog* log = LoadFake();
    ASSERT_NE(log, nullptr);
    FrameLimiter limiter;
    limiter.SetFrameRate(60);
    std::vector<int> presented;
    for (int call = 1; call <= 43; ++call) {
        g_now += 100;
        // FlipScreen does not report a skipped frame, so a present is recognised by the driver's
        // flip count going up.
        const int before = log->flip_calls;
        limiter.FlipScreen();
        if (log->flip_calls > before) presented.push_back(call);
        EXPECT_FALSE(limiter.ShouldRender());
    }
    // Calls 2 to 21 and 23 to 42 are the two runs of twenty skipped frames.
    EXPECT_EQ(presented, (std::vector<int>{1, 22, 43}));
    limiter.SetFrameRate(60);
    EXPECT_TRUE(limiter.ShouldRender()) << "setting the rate draws again";
}

TEST(FrameDeadlineTest, WaitNeverEndsBeforeTheDeadline) {
    SetVideoClock(nullptr, nullptr);
    const unsigned rate = 60;
    // Deadlines are in milliseconds times the frame rate, so a period is exactly 1000 units even
    // at 60 fps, where it is not a whole number of milliseconds. This one lies 12 ms ahead.
    const uint64_t deadline = (VideoClockMs() + 12) * rate;
    WaitForFrameDeadline(deadline, rate);
    // Runs on the real clock, so only the lower bound is checked; a busy machine may return later.
    EXPECT_GE(VideoClockMs() * rate, deadline);
}

}  // namespace
