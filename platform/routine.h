#pragma once
// Timed routines: coroutines hosted by a component that wait seconds of game time.
//
//   gw::Routine Fade(gw::ObjectRef go) {
//       co_await gw::wait(0.1f);   // a wait of 0 resumes in the next frame
//       ...
//   }
//   startRoutine(Fade(target));
#include <exception>

#include "platform/coroutine.h"

namespace gw {

struct Routine {
    struct promise_type {
        float waitSeconds = 0.0f;  // set by the last wait
        Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { std::terminate(); }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : handle(h) {}
    Routine(Routine&& o) noexcept : handle(o.handle) { o.handle = {}; }
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            if (handle) handle.destroy();
            handle = o.handle;
            o.handle = {};
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    ~Routine() {
        if (handle) handle.destroy();
    }
    Handle release() {
        Handle h = handle;
        handle = {};
        return h;
    }
    Handle handle{};
};

struct WaitSeconds {
    float seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept { h.promise().waitSeconds = seconds; }
    void await_resume() const noexcept {}
};
/// Suspends the routine for `seconds` of game time; 0 resumes in the next frame.
inline WaitSeconds wait(float seconds) { return WaitSeconds{seconds}; }

}  // namespace gw
