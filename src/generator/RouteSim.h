#pragma once
// RouteSim: a quick forecast of a level played with some strokes: where each stroke's route markers
// fall (a marker more than 3 m from the last, the press on the own pad, the end on a spot), whether the
// drawing is cut short (another pad, another colour's spot, sand, the board's edge, a lift), then every
// vehicle driving its markers together at the physics step (glide, turn, next marker) with the footprints
// of the real vehicles and hurdles, and whether two of them touch, one touches a hurdle, or one stops
// short of its spot. It shapes the generator's levels in microseconds; the real game proves them after.
// Needs: the same answer for the same input on every machine and standard library.
// How: plain arithmetic (no library trigonometry for the headings the generator uses), and margins
//   that keep its "won" on the safe side of the real game's.

#include <vector>

#include <glm/glm.hpp>

#include "content/LevelSpec.h"

class RouteSim {
public:
    enum class Fault { None, OtherPad, WrongSpot, Sand, OffBoard, Lifted, Crash, Hurdle, Short, TooLong };

    // A rectangle in a thing's own frame: x to its right, y forward (world z at heading 0).
    struct Box {
        glm::vec2 lo, hi;
    };

    struct Drawing {
        std::vector<glm::vec2> markers;  // world x, z
        Fault fault = Fault::None;       // None: it ended on a spot of its colour
    };

    struct Verdict {
        Fault fault = Fault::None;
        int vehicle = -1;  // vehicles, then helpers
        int other = -1;    // the other vehicle of a crash, the hurdle hit
        double seconds = 0.0;
        // Where each vehicle's centre stood at each physics step, when asked for.
        std::vector<std::vector<glm::vec2>> paths;
        bool won() const { return fault == Fault::None; }
    };

    // The markers of one stroke, as the drawing places them.
    static Drawing draw(const LevelSpec& level, const RouteSpec& stroke);
    // The level played with these strokes (a vehicle's last stroke is its route); won when no drawing is
    // cut, nothing touches and every counted vehicle given a stroke parks on its spot.
    static Verdict run(const LevelSpec& level, const std::vector<RouteSpec>& strokes, bool keepPaths = false);

    // The contact footprint of a car or a truck and of a hurdle `width` wide; what the real meshes
    // cover fits inside.
    static Box vehicleBox(bool truck);
    static Box hurdleBox(float width);

    // The play's physics step, and the longest run forecast.
    static constexpr double kStepSeconds = 0.02;
    static constexpr double kLongestRunSeconds = 30.0;
};
