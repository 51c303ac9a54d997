#pragma once
// Routine: a timed sequence of steps owned by a component, written as a C++20 coroutine:
//   Routine closePanel() { co_await seconds(0.6f); panel->setActive(false); co_await nextFrame(); }
// started with startRoutine(closePanel()). Waits use scaled game time unless they say otherwise;
// a routine ends with its owner (destroyed or deactivated) or with stopRoutine()/stopAllRoutines().
// A background task is a routine that can leave the main thread: `co_await toWorker()` goes on on a
// worker thread of its own and `co_await toMainThread()` comes back in the routine step of a later frame.
// The part on a worker touches no game object and awaits nothing but toMainThread() (or ends); a routine
// stopped while away ends when it comes back.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <utility>

#include "platform/core/Toolchain.h"

using RoutineId = std::uint64_t;

enum class WaitKind { None, Seconds, RealSeconds, Frames, Until, Routine, Worker };

struct RoutineWait {
    WaitKind kind = WaitKind::None;
    double untilTime = 0.0;  // scaled or unscaled, by kind
    int untilFrame = 0;
    int suspendFrame = 0;
    std::function<bool()> condition;
    RoutineId child = 0;
};

class Component;

class Routine {
public:
    struct promise_type {
        RoutineWait wait;
        Component* owner = nullptr;
        Routine get_return_object() {
            return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() noexcept;
        // Frames come from blocks kept after earlier routines ended, so that a routine started in a frame
        // (a check a moment later, a panel's delay) makes no allocation once one of its size has run.
        static void* operator new(std::size_t size);
        static void operator delete(void* frame, std::size_t size) noexcept;
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : handle_(h) {}
    Routine(Routine&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
    Routine& operator=(Routine&& other) noexcept;
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine();

    Handle release() { return std::exchange(handle_, {}); }
    bool valid() const { return static_cast<bool>(handle_); }

    // `co_await child();` runs the child routine under the same owner and goes on when it ends.
    struct ChildAwaiter {
        Handle child;
        RoutineId childId = 0;
        bool await_ready() const noexcept { return false; }
        bool await_suspend(Handle parent);
        void await_resume() const noexcept {}
    };
    ChildAwaiter operator co_await() && { return ChildAwaiter{release()}; }

private:
    Handle handle_;
};

// The waits a routine can co_await.
struct WaitAwaiter {
    RoutineWait wait;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h);
    void await_resume() const noexcept {}
};

WaitAwaiter seconds(float gameSeconds);
WaitAwaiter realSeconds(float unscaledSeconds);
WaitAwaiter nextFrame();
WaitAwaiter frames(int count);
WaitAwaiter waitUntil(std::function<bool()> condition);
WaitAwaiter waitWhile(std::function<bool()> condition);
// Until the routine with this id has ended (at once for 0 or an unknown id).
WaitAwaiter untilFinished(RoutineId id);

// The thread switches of a background task.
struct ToWorkerAwaiter {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h);
    void await_resume() const noexcept {}
};
struct ToMainThreadAwaiter {
    bool await_ready() const noexcept { return false; }
    // Touches only the routine's own frame: it runs on the worker.
    void await_suspend(Routine::Handle h) noexcept;
    void await_resume() const noexcept {}
};
ToWorkerAwaiter toWorker();
ToMainThreadAwaiter toMainThread();
