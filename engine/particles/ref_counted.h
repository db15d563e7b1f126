// Intrusive reference counting for objects shared between owners (particle
// systems held by their script object and by any number of parents).
#pragma once

#include <utility>

class RefCounted {
public:
    RefCounted() = default;
    RefCounted& operator=(const RefCounted&) = delete;

    void Retain() { ++references_; }
    // Frees the object when the last reference goes. Objects freed while
    // another is being freed (a parent releasing its descendants) wait in a
    // list, so a long chain of owners never deepens the stack.
    void Release();

protected:
    // A copy starts with no references of its own.
    RefCounted(const RefCounted&) {}
    virtual ~RefCounted() = default;

private:
    int references_ = 0;
    RefCounted* next_released_ = nullptr;
};

// A counted reference; null or one reference to its object.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(T* object) : object_(object) {  // NOLINT: implicit, like a pointer
        if (object_ != nullptr) object_->Retain();
    }
    Ref(const Ref& other) : Ref(other.object_) {}
    template <class U>
    Ref(const Ref<U>& other) : Ref(other.get()) {}  // NOLINT
    Ref(Ref&& other) noexcept : object_(std::exchange(other.object_, nullptr)) {}
    ~Ref() { reset(); }
    Ref& operator=(Ref other) noexcept {
        std::swap(object_, other.object_);
        return *this;
    }

    void reset() {
        if (T* object = std::exchange(object_, nullptr)) object->Release();
    }
    T* get() const { return object_; }
    T* operator->() const { return object_; }
    T& operator*() const { return *object_; }
    explicit operator bool() const { return object_ != nullptr; }

private:
    T* object_ = nullptr;
};
