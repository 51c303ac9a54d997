#pragma once
// LevelGenerator: levels made on the device from a seed and a difficulty (1 to 10), in the game's own
// level format, each with a reference solution (the strokes in drawing order), and proven before they
// are shown: makeProvenLevel() plays each one headless in the real game and hands out only one that its
// solution wins with no crash or hurdle; one that fails is thrown away and the next seed tried.
// Difficulty is what a player feels: more vehicles, routes that must cross, routes that must wait for
// another, sand that cuts a drawing, hurdles in the way, narrow gaps, a parked helper. Each level's
// difficulty is also measured: the share of a sample of plausible drawings (the straight lines, the
// solution without its waits, the solution drawn a little off) that would not win, with what it holds.
// The same seed and difficulty give the same level, bit for bit, on every run and standard library.

#include <cstdint>
#include <optional>

#include "content/LevelSpec.h"

struct GeneratedLevel {
    LevelSpec level;
    std::uint64_t seed;  // the seed the level was made from (after any thrown away)
    int difficultyAsked;
    double difficultyMeasured;
    int vehicles;
    int crossings;  // places where two vehicles' solution routes cross
    double makeMs;  // making and proving the level handed out (not the ones thrown away)
    double proveMs;
    int seedsThrownAway;
};

// Tries `seed`, then the seeds that follow from it, until a level is proven or `budgetMs` of wall time
// is spent; nothing then (the caller's fallback: a hand-made level). Difficulty is brought into 1..10.
// Plays in a world of its own: callable on the main thread between frames of a running game, whose
// save, prefs, trace, scene, sound and ads it leaves alone.
std::optional<GeneratedLevel> makeProvenLevel(std::uint64_t seed, int difficulty, double budgetMs);

class LevelGenerator {
public:
    static constexpr int kMinDifficulty = 1;
    static constexpr int kMaxDifficulty = 10;

    struct Made {
        LevelSpec level;
        double difficultyMeasured = 0.0;
        int crossings = 0;
        int waits = 0;  // routes that wait for another by a detour
    };
    // The level of this seed and difficulty, shaped until the forecast wins it; nothing when no shape
    // of this seed does (the seed is thrown away). Not yet proven by the real game.
    static std::optional<Made> make(std::uint64_t seed, int difficulty);

    // Places where the routes of two different vehicles cross.
    static int crossings(const LevelSpec& level);
};
