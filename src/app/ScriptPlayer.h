#pragma once
// ScriptPlayer: feeds an input script to the game, frame by frame: before each frame it queues every
// event that is due, as the window would queue a finger's. Deterministic on the virtual clock.

#include <optional>
#include <string>

#include <glm/glm.hpp>

#include "app/InputScript.h"

class ScriptPlayer {
public:
    explicit ScriptPlayer(InputScript script) : script_(std::move(script)) {}

    // Before a frame: queues what is due by the end of it; false once the script is done.
    bool beforeFrame(float frameSeconds);
    bool done() const;
    // The length of the frame about to run: a recorded session's own, else `fallback`.
    float frameSeconds(float fallback) const;
    // A step that could not be played (a press on a button that is not on the screen); the script
    // stops there.
    const std::string& error() const { return error_; }

    // Taps the middle of the active UI button with that object name; false when there is none.
    static bool tapButton(const std::string& name);

    static constexpr float kReferenceWidth = 1080.0f;
    static constexpr float kReferenceHeight = 1920.0f;
    // Replaces what is left with another script, timed from now.
    void play(InputScript script, double startTime);
    // The events of the script so far, strokes by names drawn out included, and the game time its
    // last one is due, from the script's start: within InputScript's caps whatever the script says.
    std::size_t eventCount() const { return script_.events.size(); }
    double endTime() const { return script_.endTime() + offset_ - start_; }

private:
    void apply(const ScriptEvent& e);
    void askForAd(const ScriptEvent& e);
    void press(const ScriptEvent& e);
    // Where a point is on the screen now, or nothing (and the error) when what it names is not there.
    std::optional<glm::vec2> resolve(const ScriptEvent& e);
    // Where a point on the board is now, or nothing (and the error).
    std::optional<glm::vec3> boardPoint(const ScriptEvent& e, const ScriptPoint& p);
    // Draws a stroke through named points from now on; the steps after it wait for it.
    void drawStroke(const ScriptEvent& e);
    void fail(const ScriptEvent& e, const std::string& what);

    InputScript script_;
    std::size_t next_ = 0;
    double offset_ = 0.0;
    double start_ = 0.0;
    std::string error_;
};
