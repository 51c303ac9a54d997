#include "platform/core/MainThread.h"

#include <atomic>
#include <utility>

#include "platform/core/RunContext.h"
#include "platform/core/Toolchain.h"

namespace {

// The current run's queue, as other threads see it; the main thread changes it under the lock.
std::mutex followedMutex;
std::shared_ptr<MainThread::Queue> followedQueue;

// Set on threads started by startWorker(): the run they belong to. Weak, so a worker never keeps
// an ended run's queue alive.
thread_local std::weak_ptr<MainThread::Queue> workerQueue;
thread_local bool isWorker = false;

std::shared_ptr<MainThread::Queue> queueForThisThread() {
    if (isWorker) return workerQueue.lock();
    std::lock_guard lock(followedMutex);
    // Until an engine has been made, the current run is the process's default one.
    return followedQueue ? followedQueue : RunContext::processDefault().sharedMainThreadQueue();
}

}  // namespace

void MainThread::Queue::post(std::function<void()> work) {
    std::lock_guard lock(mutex_);
    if (!open_) return;  // the run has ended: nothing is left for this work to reach
    work_.push_back(std::move(work));
}

void MainThread::Queue::drain() {
    // Only the main thread drains: draining_ and running_ are its own.
    std::vector<std::function<void()>> own;
    const bool outer = !draining_;
    std::vector<std::function<void()>>& batch = outer ? running_ : own;
    {
        std::lock_guard lock(mutex_);
        if (work_.empty()) return;
        batch.swap(work_);
    }
    draining_ = true;
    for (auto& work : batch) work();
    if (outer) draining_ = false;
    batch.clear();
}

std::size_t MainThread::Queue::pending() const {
    std::lock_guard lock(mutex_);
    return work_.size();
}

void MainThread::Queue::close() {
    std::vector<std::function<void()>> dropped;
    {
        std::lock_guard lock(mutex_);
        open_ = false;
        dropped.swap(work_);
    }
    // The closures end here, outside the lock: their captures may post or take other locks.
}

void MainThread::post(std::function<void()> work) {
    // A worker whose run has ended finds no queue: its work is dropped.
    if (auto queue = queueForThisThread()) queue->post(std::move(work));
}

void MainThread::drain() {
    RunContext::current().mainThreadQueue().drain();
}

std::size_t MainThread::pending() {
    return RunContext::current().mainThreadQueue().pending();
}

std::thread MainThread::startWorker(std::function<void()> body) {
    // The run this thread posts to: a worker's worker belongs to the same run.
    std::weak_ptr<Queue> queue = queueForThisThread();
    return std::thread([queue = std::move(queue), body = std::move(body)] {
        workerQueue = queue;
        isWorker = true;
        body();
    });
}

namespace {
std::atomic<bool> workersOn{toolchain::kThreads};
}  // namespace

bool MainThread::workersAllowed() {
    return workersOn.load(std::memory_order_relaxed);
}

void MainThread::allowWorkers(bool allowed) {
    workersOn.store(allowed && toolchain::kThreads, std::memory_order_relaxed);
}

void MainThread::followRun(std::shared_ptr<Queue> queue) {
    // The old queue may go with the last handle here; it ends outside the lock, as its closures may post.
    std::shared_ptr<Queue> previous;
    {
        std::lock_guard lock(followedMutex);
        previous = std::exchange(followedQueue, std::move(queue));
    }
}
