// The benchmark's timed loop on a clock of the test's own: queued drawing is
// finished before any reading of the clock that may end a test, and window
// messages are pumped while a test runs.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/startup/benchmark_timing.h"

namespace {

// Each operation takes op_ms on the clock; finishing takes finish_ms. The
// events are logged in order.
struct FakeRun {
    uint64_t now = 1000;
    uint64_t op_ms = 1;
    uint64_t finish_ms = 0;
    int queued = 0;  // operations not yet finished
    std::vector<std::string> log;
    std::vector<uint64_t> pumps;

    int Run(uint64_t duration_ms) {
        return RepeatFinishedFor(
            duration_ms, [this] { return now; },
            [this] {
                now += finish_ms;
                queued = 0;
                log.push_back("finish");
            },
            [this] { pumps.push_back(now); },
            [this](int) {
                now += op_ms;
                ++queued;
                log.push_back("op");
            });
    }
};

TEST(BenchmarkTimingTest, TheTestEndsOnlyWithItsWorkFinished) {
    FakeRun run;
    const int count = run.Run(100);
    EXPECT_EQ(count, 100);
    EXPECT_EQ(run.log.back(), "finish");
    EXPECT_EQ(run.queued, 0);
}

TEST(BenchmarkTimingTest, FinishingTimeCountsAgainstTheTest) {
    FakeRun run;
    run.finish_ms = 5;  // every finish waits 5 ms for the renderer
    const int count = run.Run(100);
    // Ten operations, then 5 ms of finishing: 15 ms per round, seven rounds.
    EXPECT_EQ(count, 70);
    EXPECT_GE(run.now, 1100u);
}

TEST(BenchmarkTimingTest, MessagesArePumpedWhileATestRuns) {
    FakeRun run;
    run.Run(1000);
    ASSERT_FALSE(run.pumps.empty());
    uint64_t previous = 1000;
    for (uint64_t at : run.pumps) {
        EXPECT_LE(at - previous, kFinishEveryMs) << "a close would wait too long";
        previous = at;
    }
    EXPECT_GE(run.pumps.back(), 2000u);
}

// An operation slower than the whole test still completes once and is finished.
TEST(BenchmarkTimingTest, ASlowOperationCountsOnce) {
    FakeRun run;
    run.op_ms = 5000;
    EXPECT_EQ(run.Run(1000), 1);
    EXPECT_EQ(run.log, (std::vector<std::string>{"op", "finish"}));
}

}  // namespace
