#pragma once
// RoutineScheduler: runs the routines of all components. Each frame's routine step resumes, in
// start order, every routine whose wait is over; a wait never ends in the frame it began.
// Background tasks: a routine sent to a worker runs there on a thread of its own; the scheduler does not
// look at it (nor stop or destroy it) until that thread has handed it back, and then resumes it in a
// routine step as any other. The scheduler joins its threads as they end, and all of them before it goes.
// Where there are no threads (MainThread::workersAllowed()), the worker's part runs on the main thread at
// the end of the routine step that sent it, and the routine comes back in a later step; one still to run
// when the scheduler goes is destroyed unrun.

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

#include "platform/core/Routine.h"

class RoutineScheduler {
public:
    // Room for the routines of a busy scene, so that starting one in a frame makes no allocation here.
    RoutineScheduler() { entries_.reserve(kEntriesRoom); }
    ~RoutineScheduler();

    // Runs the routine up to its first wait; returns 0 when it finished at once.
    RoutineId start(Component& owner, Routine routine);
    // Starts the routine on a worker thread (a background task); it comes to the main thread at its
    // first toMainThread().
    RoutineId startOnWorker(Component& owner, Routine routine);
    // Called by toWorker(): the routine that is running now goes on on a worker thread.
    void sendToWorker(Routine::Handle handle);
    void stop(RoutineId id);
    void stopAll(const Component& owner);
    bool isRunning(RoutineId id) const;
    std::size_t runningCount() const;

    // Resumes the routines whose waits are over.
    void resume(int frame, double time, double unscaledTime);

    // The frame and clock that the waits started now measure from.
    int frame = 0;
    double time = 0.0;
    double unscaledTime = 0.0;

private:
    struct Entry {
        RoutineId id;
        Component* owner;
        Routine::Handle handle;
        bool running = false;
        bool stopRequested = false;
        // Set while the routine is on a worker; true once the worker has handed it back.
        std::shared_ptr<std::atomic<bool>> back;
    };
    struct Worker {
        std::thread thread;
        std::shared_ptr<std::atomic<bool>> done;
        Routine::Handle part;  // no threads: the routine whose worker part is still to run
    };
    Entry* add(Component& owner, Routine routine);
    void launch(Entry& e);
    bool away(Entry& e);
    void joinFinishedWorkers(bool all);
    void runStep(std::size_t index);
    Entry* find(RoutineId id);
    void stopEntry(Entry& e);
    bool ready(const RoutineWait& wait, int frameNow, double timeNow, double unscaledNow) const;
    void compact();

    static constexpr std::size_t kEntriesRoom = 128;
    std::vector<Entry> entries_;
    std::vector<Worker> workers_;
    RoutineId nextId_ = 1;
    int resumeDepth_ = 0;
};
