#pragma once
// AdCallbackThread: the thread on which the stand-in networks fire their callbacks, as real SDKs call
// the game from a thread of their own. Each frame's callbacks go over as one batch when the frame ends
// and are all fired before the next frame runs its posted work, so a callback reaches the game on the
// next frame at the latest, and in the order it was fired.
// How: one worker (started through MainThread::startWorker, so its posts go to this run); fire() hands
// a batch over and returns at once; waitIdle() blocks until the batch handed last has been fired. Made
// where there are no threads (MainThread::workersAllowed()), it has none: fire() fires the batch itself and
// waitIdle() has nothing to wait for.

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>
#include "platform/ads/AdTask.h"

class AdCallbackThread {
public:
    AdCallbackThread();
    ~AdCallbackThread();
    AdCallbackThread(const AdCallbackThread&) = delete;
    AdCallbackThread& operator=(const AdCallbackThread&) = delete;

    // Waits for the batch before, then takes this one over, leaving `batch` empty (with the room of the
    // one before, so that the frames' batches are made without allocating).
    void fire(std::vector<AdTask>& batch);
    void waitIdle();
    // Callbacks fired so far, counted as each one returns.
    std::uint64_t fired() const { return fired_.load(); }

private:
    void run();

    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<AdTask> batch_;
    bool busy_ = false;  // a batch is handed over and not yet fired to its end
    bool stop_ = false;
    std::atomic<std::uint64_t> fired_{0};
    std::thread thread_;  // started last, once the rest is ready
};
