#pragma once
// Timed routines: C++20 coroutines that a script starts by name and that wait on game time,
// frames, physics steps or the end of the frame.
//
//   Routine platformRotateUp() {
//       while (activateRotateUp) { ...; co_await nextFrame(); }
//       co_await seconds(2.0f);
//   }
//   startRoutine("platformRotateUp", platformRotateUp());
#include <coroutine>
#include <functional>
#include <utility>

namespace gw {

enum class WaitKind { None, NextFrame, Seconds, RealSeconds, FixedStep, EndOfFrame, Until, Child };

class Routine {
public:
    struct promise_type {
        WaitKind wait = WaitKind::None;
        double until = 0;           // Seconds / RealSeconds: resume when the clock reaches this
        long long frame = 0;        // NextFrame: the frame in which it suspended
        std::function<bool()> predicate;
        std::coroutine_handle<promise_type> child;  // a nested routine being awaited
        std::coroutine_handle<promise_type> parent;

        Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : handle_(h) {}
    Routine(Routine&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            reset();
            handle_ = std::exchange(o.handle_, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() { reset(); }

    bool valid() const { return bool(handle_); }
    bool done() const { return !handle_ || handle_.done(); }
    Handle handle() const { return handle_; }
    Handle release() { return std::exchange(handle_, {}); }

    // Awaiting a routine runs it at once, nested in the awaiting one, which resumes when it ends.
    struct ChildAwaiter {
        Handle child;
        bool await_ready() const noexcept { return !child || child.done(); }
        bool await_suspend(Handle parent) noexcept;
        void await_resume() const noexcept {}
    };
    ChildAwaiter operator co_await() && { return ChildAwaiter{handle_}; }

private:
    void reset() {
        if (handle_) handle_.destroy();
        handle_ = {};
    }
    Handle handle_;
};

struct WaitAwaiter {
    WaitKind kind;
    double amount = 0;
    std::function<bool()> predicate;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) noexcept;
    void await_resume() const noexcept {}
};

// Waits this many seconds of game time (scaled; frozen at time scale 0).
inline WaitAwaiter seconds(float s) { return {WaitKind::Seconds, s, {}}; }
// Waits this many seconds of real time, whatever the time scale.
inline WaitAwaiter realSeconds(float s) { return {WaitKind::RealSeconds, s, {}}; }
inline WaitAwaiter nextFrame() { return {WaitKind::NextFrame, 0, {}}; }
inline WaitAwaiter fixedStep() { return {WaitKind::FixedStep, 0, {}}; }
inline WaitAwaiter endOfFrame() { return {WaitKind::EndOfFrame, 0, {}}; }
// Checked once per frame, after the updates.
inline WaitAwaiter waitUntil(std::function<bool()> condition) { return {WaitKind::Until, 0, std::move(condition)}; }

}  // namespace gw
