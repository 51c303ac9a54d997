#pragma once
// RoutineScheduler: runs the routines of all components. Each frame's routine step resumes, in
// start order, every routine whose wait is over; a wait never ends in the frame it began.

#include <vector>

#include "platform/core/Routine.h"

class RoutineScheduler {
public:
    ~RoutineScheduler();

    // Runs the routine up to its first wait; returns 0 when it finished at once.
    RoutineId start(Component& owner, Routine routine);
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
    };
    void runStep(std::size_t index);
    Entry* find(RoutineId id);
    void stopEntry(Entry& e);
    bool ready(const RoutineWait& wait, int frameNow, double timeNow, double unscaledNow) const;
    void compact();

    std::vector<Entry> entries_;
    RoutineId nextId_ = 1;
    int resumeDepth_ = 0;
};
