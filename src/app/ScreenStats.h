#pragma once
// ScreenStats: the --stats figures of each screen a run shows. A frame counts for the screen on top as
// it was drawn: the last full-screen panel that shows anything on the highest canvas (a device overlay,
// the fader's curtain or a full-screen ad, is named by its canvas), or the scene itself when no panel
// shows. At the end of the run each screen gets one line: its frames, their median, 99th percentile and
// slowest time, and its first frame, which pays for whatever the screen makes on first show.

#include <string>
#include <string_view>
#include <vector>

class Engine;

class ScreenStats {
public:
    // The name of the screen on top of what the engine's objects draw now.
    static std::string_view screenOnTop(Engine& engine);

    // One frame's work, in seconds, on the screen named.
    void add(std::string_view screen, double seconds);
    // "waymark: screen NAME: N frames, p50 A ms, p99 B ms, slowest C ms, first D ms", one line a screen,
    // in the order the screens were first seen.
    std::vector<std::string> summary() const;

private:
    struct Screen {
        std::string name;
        std::vector<float> ms;
    };
    std::vector<Screen> screens_;
    std::size_t last_ = 0;
};
