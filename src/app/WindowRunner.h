#pragma once
// WindowRunner: plays the game in a window: events from the window feed the input, each frame is
// ticked and drawn, paced to the display. Also takes --screenshot pictures and shows --stats.

#include <functional>
#include <optional>

#include "app/AppOptions.h"

class Engine;
class InputRecorder;

class WindowRunner {
public:
    // Called before each frame's tick with the frame time; returns false when the run should end
    // (a script or autoplay that has finished).
    // It may change the frame's length (a recorded session replays its own).
    using BeforeFrame = std::function<bool(float& frameSeconds)>;

    // Whether a window can be opened on this machine.
    static bool canOpen();
    // Runs until the window closes, the game quits or beforeFrame says to stop; returns the exit
    // status, or nothing when no window could be opened (the caller then runs headless).
    // A recorder, when given, is told every frame's input and length.
    static std::optional<int> run(Engine& engine, const AppOptions& options, const BeforeFrame& beforeFrame,
                                  InputRecorder* recorder = nullptr);
};
