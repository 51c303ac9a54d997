#pragma once
// MainThread: the one door from other threads into the game. Workers post closures; the frame loop
// runs them once a frame, in posting order, on the main thread.

#include <functional>

class MainThread {
public:
    static void post(std::function<void()> work);
    // Runs what was posted before this call; work posted meanwhile waits for the next frame.
    static void drain();
    static std::size_t pending();
};
