#include "platform/ads/AdCallbackThread.h"

#include <utility>

#include "platform/core/MainThread.h"

AdCallbackThread::AdCallbackThread() {
    if (MainThread::workersAllowed()) thread_ = MainThread::startWorker([this] { run(); });
}

AdCallbackThread::~AdCallbackThread() {
    {
        std::lock_guard lock(mutex_);
        stop_ = true;
    }
    changed_.notify_all();
    if (thread_.joinable()) thread_.join();
}

void AdCallbackThread::fire(std::vector<AdTask>& batch) {
    if (batch.empty()) return;
    if (!thread_.joinable()) {
        // No thread to hand it to: the batch is fired now, at the end of the frame, which is when the
        // thread would have started on it; the callbacks' posts reach the game in the next frame as theirs
        // do.
        for (auto& callback : batch) {
            callback();
            ++fired_;
        }
        batch.clear();
        return;
    }
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return !busy_; });
    batch_.swap(batch);  // the fired one, emptied by the thread, comes back with its room
    busy_ = true;
    lock.unlock();
    changed_.notify_all();
}

void AdCallbackThread::waitIdle() {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return !busy_; });
}

void AdCallbackThread::run() {
    std::unique_lock lock(mutex_);
    for (;;) {
        changed_.wait(lock, [this] { return busy_ || stop_; });
        if (!busy_) return;  // stopping with nothing handed over
        // While busy, the batch is the thread's own: fire() waits for the end of it before touching it.
        lock.unlock();
        for (auto& callback : batch_) {
            callback();
            ++fired_;
        }
        batch_.clear();  // the callbacks' captures end here, off the lock
        lock.lock();
        busy_ = false;
        changed_.notify_all();
        if (stop_) return;
    }
}
