// The timed loop of the driver benchmark, shared with the plain OpenGL floor
// program under benchmarks/video so that both count the same way.
//
// OpenGL queues drawing and renders it later: a loop that only reads the clock
// would count work that is still waiting when its time is up, and that work
// would then run during the next test. So the loop finishes the queued work
// before every reading of the clock that may end it, and at least every
// kFinishEveryMs while it runs (which also keeps the queue short). It pumps
// window messages at the same moments, so that closing the window is acted on
// at once.
#pragma once

#include <cstdint>

constexpr uint64_t kFinishEveryMs = 10;

// Repeats operation(i) (i = repetitions completed so far) until, with all
// queued work finished, the clock has reached its start plus duration_ms.
// Returns the number of repetitions.
template <typename Clock, typename Finish, typename Pump, typename Operation>
int RepeatFinishedFor(uint64_t duration_ms, Clock&& clock, Finish&& finish, Pump&& pump, Operation&& operation) {
    const uint64_t start = clock();
    const uint64_t end = start + duration_ms;
    uint64_t next_finish = start + kFinishEveryMs;
    int count = 0;
    for (;;) {
        operation(count);
        ++count;
        const uint64_t now = clock();
        if (now < next_finish && now < end) continue;
        finish();
        pump();
        const uint64_t finished = clock();
        if (finished >= end) return count;
        next_finish = finished + kFinishEveryMs;
    }
}
