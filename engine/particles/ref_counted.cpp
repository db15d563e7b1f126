#include "engine/particles/ref_counted.h"

void RefCounted::Release() {
    if (--references_ > 0) return;
    // One thread only: everything runs on the main thread.
    static RefCounted* pending = nullptr;
    static bool draining = false;
    next_released_ = pending;
    pending = this;
    if (draining) return;
    draining = true;
    while (pending != nullptr) {
        RefCounted* object = pending;
        pending = object->next_released_;
        delete object;
    }
    draining = false;
}
