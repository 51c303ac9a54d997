#include "platform/core/MainThread.h"

#include <mutex>
#include <vector>

namespace {
std::mutex queueMutex;
std::vector<std::function<void()>> queue;
}  // namespace

void MainThread::post(std::function<void()> work) {
    std::lock_guard lock(queueMutex);
    queue.push_back(std::move(work));
}

void MainThread::drain() {
    std::vector<std::function<void()>> batch;
    {
        std::lock_guard lock(queueMutex);
        if (queue.empty()) return;
        batch.swap(queue);
    }
    for (auto& work : batch) work();
}

std::size_t MainThread::pending() {
    std::lock_guard lock(queueMutex);
    return queue.size();
}
