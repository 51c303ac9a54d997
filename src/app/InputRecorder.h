#pragma once
// InputRecorder: writes what the window gave the game (every input event, the screen's size and the
// length of every frame) as an input script that a headless run replays frame for frame (--record).
// Needs: the very events the window queued, taken before the frame's tick, and each frame's length
// as ticked: with those a replay runs the same frames, so it ends in the same state.
// How: one step per event, timed by frame; the frame lengths in "frameSeconds". Numbers are written
// with enough digits to read back as the same float.

#include <optional>
#include <span>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "platform/input/InputEvent.h"

class InputRecorder {
public:
    // Before frame `frame` (from 0) is ticked for `seconds`: the events the window queued for it and the
    // screen's size then.
    void frame(int frame, float seconds, std::span<const InputEvent> events, glm::ivec2 screen);

    std::string text() const;
    // Written atomically. When the file cannot be written the recording is not lost: it goes to a file of
    // its own in the temporary folder, and one error line names both; the result is then false.
    bool write(const std::string& path) const;
    // Why a recording could not be written to `path`, or none: a folder, a FIFO or a device there, a
    // folder that is missing or takes no new file. Asked before the session starts; it never blocks.
    static std::optional<std::string> cannotWrite(const std::string& path);

    std::size_t frames() const { return frameSeconds_.size(); }
    // How the session began, written for the replay: --level (from 1) and --ads as given, and the
    // large-text and reduced-motion switches as they were (they move the screens' buttons).
    void startedWith(std::optional<int> level, std::string ads, bool largeText = false,
                     bool reducedMotion = false);

private:
    std::vector<float> frameSeconds_;
    std::vector<std::string> steps_;
    glm::ivec2 screen_{0};
    std::optional<int> level_;
    std::string ads_;  // the size last written; the first frame always writes its own
    bool largeText_ = false;
    bool reducedMotion_ = false;
};
