#include "platform/core/Routine.h"

#include <cstdio>
#include <exception>
#include <mutex>
#include <new>

#include "platform/core/Engine.h"

namespace {

// Coroutine frames by size, in steps of kFrameStep bytes up to kLargestKept; a freed one waits on its
// size's list (linked through its own first bytes) for the next routine of that size. Sanitizer builds
// allocate each frame afresh, so that a frame used after its routine ended is still caught.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool kKeepFrames = false;
#else
constexpr bool kKeepFrames = true;
#endif
constexpr std::size_t kFrameStep = 64;
constexpr std::size_t kLargestKept = 4096;

struct FreeFrame {
    FreeFrame* next;
};

struct FramePool {
    std::mutex guard;  // routines are made on the main thread, but a frame is kept whichever thread ends it
    FreeFrame* free[kLargestKept / kFrameStep] = {};
};

FramePool& framePool() {
    static FramePool* pool = new FramePool;  // never destroyed: frames may end as the program does
    return *pool;
}

std::size_t sizeClass(std::size_t size) {
    return (size + kFrameStep - 1) / kFrameStep - 1;
}

}  // namespace

void* Routine::promise_type::operator new(std::size_t size) {
    if (!kKeepFrames || size > kLargestKept) return ::operator new(size);
    FramePool& pool = framePool();
    const std::size_t c = sizeClass(size);
    {
        std::lock_guard lock(pool.guard);
        if (FreeFrame* f = pool.free[c]) {
            pool.free[c] = f->next;
            return f;
        }
    }
    return ::operator new((c + 1) * kFrameStep);
}

void Routine::promise_type::operator delete(void* frame, std::size_t size) noexcept {
    if (!kKeepFrames || size > kLargestKept) {
        ::operator delete(frame);
        return;
    }
    FramePool& pool = framePool();
    const std::size_t c = sizeClass(size);
    std::lock_guard lock(pool.guard);
    auto* f = static_cast<FreeFrame*>(frame);
    f->next = pool.free[c];
    pool.free[c] = f;
}

void Routine::promise_type::unhandled_exception() noexcept {
    // The game's own flow has no exceptions; one escaping a routine is a programming error.
    std::fprintf(stderr, "fatal: exception escaped a routine\n");
    std::terminate();
}

Routine& Routine::operator=(Routine&& other) noexcept {
    if (this != &other) {
        if (handle_) handle_.destroy();
        handle_ = std::exchange(other.handle_, {});
    }
    return *this;
}

Routine::~Routine() {
    if (handle_) handle_.destroy();
}

bool Routine::ChildAwaiter::await_suspend(Handle parent) {
    auto& scheduler = Engine::current().routines();
    Component* owner = parent.promise().owner;
    if (!child || !owner) return false;
    childId = scheduler.start(*owner, Routine(child));
    child = {};
    if (childId == 0) return false;  // finished at once: go straight on
    RoutineWait& w = parent.promise().wait;
    w = RoutineWait{};
    w.kind = WaitKind::Routine;
    w.child = childId;
    w.suspendFrame = scheduler.frame;
    return true;
}

void WaitAwaiter::await_suspend(Routine::Handle h) {
    auto& scheduler = Engine::current().routines();
    RoutineWait w = std::move(wait);
    w.suspendFrame = scheduler.frame;
    if (w.kind == WaitKind::Seconds) w.untilTime += scheduler.time;
    if (w.kind == WaitKind::RealSeconds) w.untilTime += scheduler.unscaledTime;
    if (w.kind == WaitKind::Frames) w.untilFrame += scheduler.frame;
    h.promise().wait = std::move(w);
}

WaitAwaiter seconds(float gameSeconds) {
    RoutineWait w;
    w.kind = WaitKind::Seconds;
    w.untilTime = gameSeconds;
    return {std::move(w)};
}

WaitAwaiter realSeconds(float unscaledSeconds) {
    RoutineWait w;
    w.kind = WaitKind::RealSeconds;
    w.untilTime = unscaledSeconds;
    return {std::move(w)};
}

WaitAwaiter nextFrame() {
    return frames(1);
}

WaitAwaiter frames(int count) {
    RoutineWait w;
    w.kind = WaitKind::Frames;
    w.untilFrame = count < 1 ? 1 : count;
    return {std::move(w)};
}

WaitAwaiter waitUntil(std::function<bool()> condition) {
    RoutineWait w;
    w.kind = WaitKind::Until;
    w.condition = std::move(condition);
    return {std::move(w)};
}

WaitAwaiter waitWhile(std::function<bool()> condition) {
    return waitUntil([c = std::move(condition)] { return !c(); });
}

WaitAwaiter untilFinished(RoutineId id) {
    RoutineWait w;
    w.kind = WaitKind::Routine;
    w.child = id;
    return {std::move(w)};
}

void ToWorkerAwaiter::await_suspend(Routine::Handle h) {
    Engine::current().routines().sendToWorker(h);
}

void ToMainThreadAwaiter::await_suspend(Routine::Handle h) noexcept {
    // The scheduler reads the wait only once the worker has handed the routine back.
    RoutineWait w;
    w.kind = WaitKind::None;
    w.suspendFrame = -1;
    h.promise().wait = std::move(w);
}

ToWorkerAwaiter toWorker() {
    return {};
}

ToMainThreadAwaiter toMainThread() {
    return {};
}
