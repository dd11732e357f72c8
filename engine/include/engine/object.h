#pragma once
// Intrusive reference counting and two-step creation.
//
// Every engine object starts with one reference owned by its creator. `create<T>(args...)`
// constructs without throwing, calls `T::init(args...)`, deletes the object and returns
// null when init fails, and otherwise hands the creator's reference to the release pool,
// which drops it when the frame ends. Whoever wants the object to outlive the frame
// retains it (adding a node to a parent does that).
#include <cassert>
#include <new>
#include <utility>
#include <vector>

namespace engine {

class Object {
public:
    Object() noexcept = default;
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    virtual ~Object() = default;

    void retain() { ++refs_; }
    /// Deletes the object when the last reference goes.
    void release();
    /// Gives one reference to the release pool, which drops it at the end of the frame.
    Object* releaseLater();
    [[nodiscard]] int referenceCount() const { return refs_; }

private:
    int refs_ = 1;
};

/// Objects handed over by `releaseLater`, released when the frame loop drains the pool.
/// Owned by the engine context (engine/context.h); whatever is pending when it goes is released.
class ReleasePool {
public:
    ReleasePool() = default;
    ~ReleasePool() { drainAll(); }
    ReleasePool(const ReleasePool&) = delete;
    ReleasePool& operator=(const ReleasePool&) = delete;
    /// The current context's pool.
    static ReleasePool& shared();
    void add(Object* o) { pending_.push_back(o); }
    /// Releases everything added so far. Objects added while draining wait for the next drain.
    void drain();
    /// Drains until nothing is pending: releasing can hand more objects to the pool.
    void drainAll() {
        while (!pending_.empty()) drain();
    }
    [[nodiscard]] std::size_t size() const { return pending_.size(); }

private:
    std::vector<Object*> pending_;
    std::vector<Object*> draining_;
};

/// Two-step creation, see the comment at the top of this file.
template <class T, class... Args>
T* create(Args&&... args) {
    T* object = new (std::nothrow) T();
    if (object == nullptr) return nullptr;
    if (!object->init(std::forward<Args>(args)...)) {
        delete object;
        return nullptr;
    }
    object->releaseLater();
    return object;
}

/// Owning smart pointer: retains on copy-in, releases on destruction.
template <class T>
class Retained {
public:
    Retained() = default;
    Retained(T* p) : p_(p) {  // NOLINT(google-explicit-constructor)
        if (p_) p_->retain();
    }
    Retained(const Retained& o) : Retained(o.p_) {}
    Retained(Retained&& o) noexcept : p_(std::exchange(o.p_, nullptr)) {}
    Retained& operator=(Retained o) noexcept {
        std::swap(p_, o.p_);
        return *this;
    }
    ~Retained() {
        if (p_) p_->release();
    }
    T* get() const { return p_; }
    T* operator->() const { return p_; }
    T& operator*() const { return *p_; }
    explicit operator bool() const { return p_ != nullptr; }
    bool operator==(const Retained& o) const { return p_ == o.p_; }

private:
    T* p_ = nullptr;
};

}  // namespace engine
