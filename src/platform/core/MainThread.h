#pragma once
// MainThread: the one door from other threads into the game. Workers post closures; the frame loop
// runs them once a frame, in posting order, on the main thread.
// Each run (engine) has its own queue. A thread started through startWorker() posts to the queue of
// the run that was current when it started, even after another engine became current; any other
// thread posts to the run current at the moment of the post. Work posted to a run that has ended is
// dropped unrun: its closures would reach objects that are gone.

#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

class RunContext;

class MainThread {
public:
    // One run's queue of posted work; safe to post to from any thread.
    class Queue {
    public:
        void post(std::function<void()> work);
        // Runs what was posted before this call; work posted meanwhile waits for the next drain.
        void drain();
        std::size_t pending() const;
        // From now on posts are dropped and what waits is thrown away; the run calls it as it ends.
        void close();

    private:
        mutable std::mutex mutex_;
        std::vector<std::function<void()>> work_;
        // The batch being run, kept with its room so that posting after a drain makes no allocation; a
        // drain inside a drain runs a batch of its own.
        std::vector<std::function<void()>> running_;
        bool draining_ = false;
        bool open_ = true;
    };

    static void post(std::function<void()> work);
    // Runs the current run's queue, as the frame loop does.
    static void drain();
    static std::size_t pending();

    // Starts a thread whose posts go to the run this thread posts to: the current one on the main
    // thread. The caller joins it.
    static std::thread startWorker(std::function<void()> body);

    // Whether work may go to a thread of its own. Where there are none (a browser page that is not
    // cross-origin isolated: toolchain::kThreads), the save writer, the ad networks' callbacks,
    // background tasks and the sound bank take their main-loop forms. Tests turn it off to hold those
    // forms to the threaded ones; it cannot be turned on where there are no threads.
    static bool workersAllowed();
    static void allowWorkers(bool allowed);

    // RunContext calls this when the current run changes, for threads not started by startWorker().
    static void followRun(std::shared_ptr<Queue> queue);
};
