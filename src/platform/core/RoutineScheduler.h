#pragma once
// RoutineScheduler: runs the routines of all components. Each frame's routine step resumes, in
// start order, every routine whose wait is over; a wait never ends in the frame it began.
// Background tasks: a routine sent to a worker runs there on the scheduler's worker thread (made at the first
// trip and kept, so a trip makes no thread), one part after another in the order they were sent; the
// scheduler does not look at it (nor stop or destroy it) until the thread has handed it back, and then
// resumes it in a routine step as any other. Before the scheduler goes, its thread runs what was sent.
// Where there are no threads (MainThread::workersAllowed()), the worker's part runs on the main thread at
// the end of the routine step that sent it, and the routine comes back in a later step; one still to run
// when the scheduler goes is destroyed unrun.

#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/core/Routine.h"

class RoutineScheduler {
public:
    // Room for the routines of a busy scene, so that starting one in a frame makes no allocation here.
    RoutineScheduler();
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
        // Sent to the worker and not yet seen handed back.
        bool away = false;
    };
    // What goes to the worker thread and what it hands back; the lists keep their room.
    struct WorkerQueue {
        std::mutex mutex;
        std::condition_variable wake;
        std::vector<Routine::Handle> waiting;
        std::vector<Routine::Handle> back;
        bool closing = false;
    };
    Entry* add(Component& owner, Routine routine);
    void launch(Entry& e);
    void workerLoop();
    // Marks the routines the worker has handed back as here again.
    void takeBack();
    // No threads: the parts sent in this step run here, in the order they were sent.
    void runMainThreadParts();
    void stopWorker();
    void runStep(std::size_t index);
    Entry* find(RoutineId id);
    void stopEntry(Entry& e);
    bool ready(const RoutineWait& wait, int frameNow, double timeNow, double unscaledNow) const;
    void compact();

    static constexpr std::size_t kEntriesRoom = 128;
    static constexpr std::size_t kWorkerRoom = 32;
    std::vector<Entry> entries_;
    WorkerQueue worker_;
    std::thread workerThread_;
    std::vector<Routine::Handle> handedBack_;  // the main thread's copy of worker_.back
    std::vector<Routine::Handle> mainThreadParts_;
    RoutineId nextId_ = 1;
    int resumeDepth_ = 0;
};
