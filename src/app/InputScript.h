#pragma once
// InputScript: what a finger and the keys do, and when, read from a JSON file (docs/harness.md):
//   {"steps": [{"at": 0.5, "down": {"world": [0, 0.1, -10]}},
//              {"after": 0.1, "stroke": {"world": [[0, 0, -10], [0, 0, 10]]}},
//              {"after": 1.0, "key": "Back"}, {"after": 2.0, "wait": true},
//              {"after": 0.5, "ad": {"video": 5}}, {"after": 1.0, "press": "ReplayButton"}]}
// Times are game seconds: "at" from the start of the run, "after" from the previous step. A point is
// [x, y] in screen pixels (origin bottom-left) or {"world": [x, y, z]}, mapped through the main camera
// when the step runs. A stroke is a press on its first point, a drag through the rest, one frame per
// unit of distance at most, and a lift on the last. A press is a tap on the middle of the UI button of
// that object name, as a finger would tap it: whatever lies on top of it takes the tap.
// A point can also name what it aims at, found when the step runs: {"object": "BlueCar"} (a scene
// object through the camera, or the middle of a UI object), {"spot": "blue"} (the parking spot of that
// colour), {"button": "RetryButton"}; {"pixel": [x, y]} is a pixel of the real screen, unscaled.
// {"stroke": {"through": [{"object": "BlueCar"}, {"world": [0, 0, 0]}, {"spot": "blue"}]}} is a stroke
// through such points, found when it begins; it takes the frames it needs then, and later steps wait.
// A recorded session (--record) times its steps by "frame" (the frame they go into) and lists every
// frame's length in "frameSeconds", so a replay runs the very frames the window ran.

#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include <glm/glm.hpp>

#include "platform/input/Key.h"

struct ScriptPoint {
    // Reference: pixels of the 1080 x 1920 reference screen; Pixel: of the screen as it is.
    enum class Space { Reference, Pixel, World, Object, Spot, Button };
    Space space = Space::Reference;
    bool world = false;     // Space::World (kept for the stroke builders)
    glm::vec3 value{0.0f};  // pixels in x and y, or a world point
    std::string name;       // Object, Button: the object name; Spot: the colour's name
};

// What a step asks of the ad façade, as the game's screens would: a rewarded video paying reward
// `number`, an interstitial, a banner at a corner (`number` 0 to 3: bottom-left, bottom-right, top-left,
// top-right) or the box banner at position `number`, hiding one (`number` 4: the box); or the close
// button of the ad on the screen.
enum class ScriptAd { Video, Interstitial, Banner, Box, Hide, Close };

struct ScriptEvent {
    enum class Kind { Down, Move, Up, Key, Wait, Ad, Press, KeyDown, KeyUp, Screen, Stroke };
    Kind kind = Kind::Wait;
    double time = 0.0;  // game seconds from the start
    int frame = -1;     // a recorded step: the frame it goes into (from 0), in place of the time
    ScriptPoint point;
    Key key = Key::Back;
    ScriptAd ad = ScriptAd::Video;
    int number = 0;
    int pointer = 0;  // pointer events: 0 the primary finger or left button
    bool touch = false;
    glm::ivec2 screen{0};  // a screen step: the window's new size in pixels
    // A stroke through named points: drawn as a world stroke once they are found, when it is due.
    std::vector<ScriptPoint> through;
    std::string target;  // a press: the button's object name
    int step = -1;       // its place in the file's steps, for an error that names it
    const char* action = "";
};

class InputScript {
public:
    std::vector<ScriptEvent> events;  // in time order
    // A recorded session: the length of each frame, in game seconds before time scale; and how the session
    // began (--level, --ads, the large-text and reduced-motion switches), for a replay whose command line
    // does not say.
    std::vector<float> frameSeconds;
    std::optional<int> startLevel;
    std::string ads;
    bool largeText = false, reducedMotion = false;
    double endTime() const { return events.empty() ? 0.0 : events.back().time; }

    struct Result;
    static Result parse(std::string_view fileName, std::string_view text);
    static Result load(const std::string& path);

    // Appends a stroke through world points starting at `time`, one event a frame; returns the time
    // of its last event.
    double addStroke(const std::vector<glm::vec3>& worldPoints, double time, double frameSeconds);
    // How many events addStroke would make of these points, counted without making them: a few
    // far-apart points make millions.
    static double strokeEvents(const std::vector<glm::vec3>& worldPoints);

    static constexpr double kFrameSeconds = 1.0 / 60.0;
    static constexpr std::size_t kMaxEvents = 200000;
    // A whole script lasts at most a day of game time, as any one "at" does.
    static constexpr double kMaxSeconds = 86400.0;
    static constexpr std::size_t kMaxNameBytes = 256;
};

// A script, or the one-line error (file, step, what was expected).
struct InputScript::Result {
    std::variant<InputScript, std::string> value;
    bool ok() const { return value.index() == 0; }
    const InputScript& script() const { return std::get<0>(value); }
    const std::string& error() const { return std::get<1>(value); }
};
