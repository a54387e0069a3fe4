// Timed routines: a component's coroutine that waits seconds of game time
// between steps.
//
//   Routine waitcomplete() {
//       co_await wait(2.0f);
//       missionsuccess = true;
//   }
//   ... startRoutine(waitcomplete());
//
// A routine runs up to its first wait at once, then resumes between frames
// when the wait is over. Game time stops while the time scale is 0, and so do
// routines. A routine belongs to the component that started it and is dropped
// when that component's object is removed.
#pragma once

#include <coroutine>
#include <exception>
#include <utility>

#include "engine/core/refs.hpp"

namespace tl {

class Scheduler;

class Routine {
public:
    struct promise_type {
        Scheduler* scheduler = nullptr;
        ObjectRef owner;
        Routine get_return_object() {
            return Routine{std::coroutine_handle<promise_type>::from_promise(*this)};
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() noexcept {}
        void unhandled_exception() noexcept { std::terminate(); }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine(Routine&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            if (handle_) handle_.destroy();
            handle_ = std::exchange(o.handle_, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() {
        if (handle_) handle_.destroy();
    }
    // Hands the coroutine over (to the scheduler).
    Handle release() { return std::exchange(handle_, {}); }

private:
    explicit Routine(Handle h) : handle_(h) {}
    Handle handle_;
};

// Awaitable: `co_await wait(seconds)` inside a Routine.
struct Wait {
    float seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}
};
inline Wait wait(float seconds) { return Wait{seconds}; }

}  // namespace tl
