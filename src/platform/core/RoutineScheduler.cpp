#include "platform/core/RoutineScheduler.h"

#include <algorithm>
#include <utility>

#include "platform/core/MainThread.h"

namespace {
// Frame times are sums of floats; a wait of 0.5 s at 60 frames a second must end on frame 30.
constexpr double kTimeSlack = 1e-5;
}  // namespace

RoutineScheduler::RoutineScheduler() {
    entries_.reserve(kEntriesRoom);
    worker_.waiting.reserve(kWorkerRoom);
    worker_.back.reserve(kWorkerRoom);
    handedBack_.reserve(kWorkerRoom);
    mainThreadParts_.reserve(kWorkerRoom);
}

RoutineScheduler::~RoutineScheduler() {
    // A routine on the worker is still running: its frame may be destroyed only once the thread is done.
    // Parts that no thread took are dropped with their routines: the run they would load for has ended.
    stopWorker();
    mainThreadParts_.clear();
    for (auto& e : entries_) {
        if (e.handle) e.handle.destroy();
    }
}

void RoutineScheduler::stopWorker() {
    if (!workerThread_.joinable()) return;
    {
        std::lock_guard lock(worker_.mutex);
        worker_.closing = true;
    }
    worker_.wake.notify_one();
    workerThread_.join();
}

RoutineScheduler::Entry* RoutineScheduler::add(Component& owner, Routine routine) {
    Routine::Handle h = routine.release();
    if (!h) return nullptr;
    h.promise().owner = &owner;
    entries_.push_back({nextId_++, &owner, h, false, false, false});
    return &entries_.back();
}

RoutineId RoutineScheduler::start(Component& owner, Routine routine) {
    Entry* added = add(owner, std::move(routine));
    if (!added) return 0;
    const RoutineId id = added->id;
    runStep(entries_.size() - 1);
    Entry* e = find(id);
    return e && e->handle ? id : 0;
}

RoutineId RoutineScheduler::startOnWorker(Component& owner, Routine routine) {
    Entry* added = add(owner, std::move(routine));
    if (!added) return 0;
    launch(*added);
    return added->id;
}

void RoutineScheduler::sendToWorker(Routine::Handle handle) {
    for (auto& e : entries_) {
        if (e.handle == handle) {
            launch(e);
            return;
        }
    }
}

void RoutineScheduler::launch(Entry& e) {
    RoutineWait w;
    w.kind = WaitKind::Worker;
    e.handle.promise().wait = std::move(w);
    e.away = true;
    if (!MainThread::workersAllowed()) {
        // No threads: the part meant for the worker runs on the main thread after this routine step.
        mainThreadParts_.push_back(e.handle);
        return;
    }
    // The thread posts to the run that is current now, the one this scheduler's engine runs.
    if (!workerThread_.joinable()) workerThread_ = MainThread::startWorker([this] { workerLoop(); });
    {
        std::lock_guard lock(worker_.mutex);
        worker_.waiting.push_back(e.handle);
    }
    worker_.wake.notify_one();
}

void RoutineScheduler::workerLoop() {
    // Takes the parts one at a time, each up to its routine's next wait, and hands each back; from the
    // unlock after the hand-back on, the main thread may resume it. It ends once told to with nothing left.
    std::unique_lock lock(worker_.mutex);
    for (;;) {
        worker_.wake.wait(lock, [this] { return worker_.closing || !worker_.waiting.empty(); });
        if (worker_.waiting.empty()) return;
        Routine::Handle part = worker_.waiting.front();  // (resume() is not const in every library)
        worker_.waiting.erase(worker_.waiting.begin());
        lock.unlock();
        part.resume();
        lock.lock();
        worker_.back.push_back(part);
    }
}

void RoutineScheduler::takeBack() {
    {
        std::lock_guard lock(worker_.mutex);
        if (worker_.back.empty()) return;
        handedBack_.swap(worker_.back);
    }
    for (Routine::Handle h : handedBack_) {
        for (auto& e : entries_) {
            if (e.handle == h) e.away = false;
        }
    }
    handedBack_.clear();
}

void RoutineScheduler::runMainThreadParts() {
    // Each part hands its routine back, which then goes on in a later routine step, as one back from the
    // thread does. A part touches no game object and starts no other, so the list does not change while
    // they run.
    for (Routine::Handle part : mainThreadParts_) {
        part.resume();
        for (auto& e : entries_) {
            if (e.handle == part) e.away = false;
        }
    }
    mainThreadParts_.clear();
}

void RoutineScheduler::runStep(std::size_t index) {
    Routine::Handle h = entries_[index].handle;
    RoutineId id = entries_[index].id;
    entries_[index].running = true;
    ++resumeDepth_;
    h.resume();
    --resumeDepth_;
    // The list may have grown while it ran; the index still holds the same entry.
    Entry& e = entries_[index];
    e.running = false;
    // Sent to a worker: the thread owns it now, so not even done() may be asked.
    if (e.id == id && e.away) {
        if (resumeDepth_ == 0) compact();
        return;
    }
    if (e.id == id && e.handle && (e.stopRequested || e.handle.done())) {
        e.handle.destroy();
        e.handle = {};
    }
    if (resumeDepth_ == 0) compact();
}

RoutineScheduler::Entry* RoutineScheduler::find(RoutineId id) {
    for (auto& e : entries_) {
        if (e.id == id) return &e;
    }
    return nullptr;
}

void RoutineScheduler::stopEntry(Entry& e) {
    if (!e.handle) return;
    if (e.running || e.away) {
        // It is on the stack right now: it ends when it next waits.
        e.stopRequested = true;
        return;
    }
    e.handle.destroy();
    e.handle = {};
}

void RoutineScheduler::stop(RoutineId id) {
    if (Entry* e = find(id)) stopEntry(*e);
    if (resumeDepth_ == 0) compact();
}

void RoutineScheduler::stopAll(const Component& owner) {
    // Every component that ends or is switched off comes here, most of them with no routine.
    bool any = false;
    for (auto& e : entries_) {
        if (e.owner != &owner) continue;
        stopEntry(e);
        any = true;
    }
    if (any && resumeDepth_ == 0) compact();
}

bool RoutineScheduler::isRunning(RoutineId id) const {
    if (id == 0) return false;
    return std::any_of(entries_.begin(), entries_.end(),
                       [&](const Entry& e) { return e.id == id && e.handle && !e.stopRequested; });
}

std::size_t RoutineScheduler::runningCount() const {
    return std::count_if(entries_.begin(), entries_.end(),
                         [](const Entry& e) { return e.handle && !e.stopRequested; });
}

bool RoutineScheduler::ready(const RoutineWait& w, int frameNow, double timeNow, double unscaledNow) const {
    if (frameNow <= w.suspendFrame) return false;
    switch (w.kind) {
        case WaitKind::None:
            return true;
        case WaitKind::Seconds:
            return timeNow + kTimeSlack >= w.untilTime;
        case WaitKind::RealSeconds:
            return unscaledNow + kTimeSlack >= w.untilTime;
        case WaitKind::Frames:
            return frameNow >= w.untilFrame;
        case WaitKind::Until:
            return !w.condition || w.condition();
        case WaitKind::Routine:
            return !isRunning(w.child);
        case WaitKind::Worker:
            return false;  // the thread has not handed it back yet
    }
    return true;
}

void RoutineScheduler::resume(int frameNow, double timeNow, double unscaledNow) {
    frame = frameNow;
    time = timeNow;
    unscaledTime = unscaledNow;
    ++resumeDepth_;
    // Routines started during this pass wait for the next frame: only the ones present now run.
    takeBack();
    std::size_t count = entries_.size();
    for (std::size_t i = 0; i < count; ++i) {
        Routine::Handle h = entries_[i].handle;
        if (!h || entries_[i].away) continue;
        // Back from a worker: stopped while away, or ended there.
        if (entries_[i].stopRequested || h.done()) {
            if (!entries_[i].running) {
                h.destroy();
                entries_[i].handle = {};
            }
            continue;
        }
        if (!ready(h.promise().wait, frameNow, timeNow, unscaledNow)) continue;
        h.promise().wait = RoutineWait{};
        runStep(i);
    }
    --resumeDepth_;
    compact();
    runMainThreadParts();
}

void RoutineScheduler::compact() {
    entries_.erase(std::remove_if(entries_.begin(), entries_.end(), [](const Entry& e) { return !e.handle; }),
                   entries_.end());
}
