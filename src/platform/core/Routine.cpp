#include "platform/core/Routine.h"

#include <cstdio>
#include <exception>
#include <new>

#include "platform/core/BlockPool.h"
#include "platform/core/Engine.h"

// Coroutine frames come from the block pool: a routine ended leaves its frame for the next of its
// size, so the routines a level starts again and again stop reaching the heap.
void* Routine::promise_type::operator new(std::size_t size) {
    return BlockPool::allocateObject(size);
}

void Routine::promise_type::operator delete(void* frame, std::size_t) noexcept {
    BlockPool::releaseObject(frame);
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
