// How many threads the engine asks Mesa's software rasteriser for.

#include <gtest/gtest.h>
#include <sched.h>

#include <cstdlib>
#include <string>

#include "engine/platform/software_renderer.h"

namespace {

// The variable after LimitSoftwareRendererThreads, run on the first
// `processors` processors this test may use (all of them when 0), with the
// variable set to `before` first (unset when nullptr).
std::string ThreadsAsked(const char* before, int processors) {
    cpu_set_t all;
    EXPECT_EQ(sched_getaffinity(0, sizeof(all), &all), 0);
    if (processors > 0) {
        cpu_set_t some;
        CPU_ZERO(&some);
        for (int cpu = 0, taken = 0; cpu < CPU_SETSIZE && taken < processors; ++cpu) {
            if (CPU_ISSET(cpu, &all)) {
                CPU_SET(cpu, &some);
                ++taken;
            }
        }
        EXPECT_EQ(sched_setaffinity(0, sizeof(some), &some), 0);
    }
    if (before != nullptr) setenv("LP_NUM_THREADS", before, 1);
    else unsetenv("LP_NUM_THREADS");
    LimitSoftwareRendererThreads();
    sched_setaffinity(0, sizeof(all), &all);
    const char* after = getenv("LP_NUM_THREADS");
    std::string result = after != nullptr ? after : "unset";
    unsetenv("LP_NUM_THREADS");
    return result;
}

TEST(SoftwareRendererTest, AUserChoiceStands) {
    EXPECT_EQ(ThreadsAsked("3", 0), "3");
    EXPECT_EQ(ThreadsAsked("32", 0), "32");
}

TEST(SoftwareRendererTest, FewProcessorsKeepMesasOwnChoice) {
    EXPECT_EQ(ThreadsAsked(nullptr, 1), "unset");
    EXPECT_EQ(ThreadsAsked(nullptr, 2), "unset");
}

TEST(SoftwareRendererTest, ManyProcessorsAreCapped) {
    cpu_set_t all;
    ASSERT_EQ(sched_getaffinity(0, sizeof(all), &all), 0);
    if (CPU_COUNT(&all) <= kSoftwareRendererThreads) GTEST_SKIP() << "this machine has few processors";
    EXPECT_EQ(ThreadsAsked(nullptr, 0), std::to_string(kSoftwareRendererThreads));
    EXPECT_EQ(ThreadsAsked(nullptr, kSoftwareRendererThreads), "unset");
}

}  // namespace
