#pragma once
// HeadlessLevel: plays one level in a world of its own, with the real game's pieces (the board as the
// level builder makes it, the level manager, the level-flow controller, drawing, driving, physics,
// contacts, sand and the settle time before a win) and a finger that draws the given strokes as the
// autoplayer draws them. It needs no window and leaves the running game as it was: its engine is its own
// (no trace, sound, ads or scene of the game's), its progress record is private, and its saves and
// preferences stay in memory: no file is read or written. Callable from the main thread between two frames of
// a running game.

#include <vector>

#include "content/LevelSpec.h"

class HeadlessLevel {
public:
    struct Outcome {
        bool won = false;
        bool crashed = false;    // two vehicles touched
        bool hitHurdle = false;  // a vehicle was thrown back by a hurdle
        double seconds = 0.0;    // game time from the first press to the win (or the end of the play)
        int coins = 0;           // picked up in the winning run
        int keys = 0;
        // Won, with nothing hit on the way, and the pickups the level's solution expects.
        bool proven(const LevelSpec& level) const {
            return won && !crashed && !hitHurdle && coins == level.expectedCoins &&
                   keys == level.expectedKeys;
        }
    };

    // The level's own solution.
    static Outcome play(const LevelSpec& level);
    // These strokes, in drawing order. The play ends at the win, at the first crash or hurdle hit, when
    // every vehicle has stood still for a while without a win, or after kTimeLimitSeconds.
    static Outcome play(const LevelSpec& level, const std::vector<RouteSpec>& strokes);

    static constexpr double kTimeLimitSeconds = 40.0;
    // The frame time of the play: the game's own.
    static constexpr float kFrameSeconds = 1.0f / 60.0f;
};
