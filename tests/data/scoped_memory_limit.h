// Lowers the process's address-space limit for the lifetime of the object, so
// that a large allocation really fails (instead of being overcommitted) and
// the out-of-memory paths can be seen.
#pragma once

#include <sys/resource.h>

class ScopedMemoryLimit {
public:
    // Sets the soft limit to `limit` bytes; active() tells whether it took.
    explicit ScopedMemoryLimit(rlim_t limit) {
        getrlimit(RLIMIT_AS, &saved_);
        rlimit lowered = saved_;
        lowered.rlim_cur = limit;
        active_ = setrlimit(RLIMIT_AS, &lowered) == 0;
    }
    ~ScopedMemoryLimit() {
        if (active_) setrlimit(RLIMIT_AS, &saved_);
    }
    bool active() const { return active_; }

private:
    rlimit saved_{};
    bool active_ = false;
};

// One gibibyte of address space: plenty for the test process itself, far
// too little for an array of 2 GiB.
constexpr rlim_t kTightAddressSpace = rlim_t(1) << 30;
