#pragma once
// Random: the game's one source of chance (which scenery shows, particle spreads), one stream per run.
// Each engine's stream starts from its seed (Engine::Options, else kDefaultSeed), so a headless run with
// the same input plays the same every time, on every platform; a window build may reseed. With no
// engine, the process's default run has a stream of its own. Main thread only, as game state is.

#include <cstdint>

class Random {
public:
    // Restarts the current run's stream.
    static void setSeed(std::uint64_t seed);
    // Whole number in [minInclusive, maxExclusive); minInclusive when the range is empty.
    static int range(int minInclusive, int maxExclusive);
    // Number in [minInclusive, maxInclusive]; minInclusive when the range is empty.
    static float range(float minInclusive, float maxInclusive);
    // Number in [0, 1].
    static float value();

    static constexpr std::uint64_t kDefaultSeed = 20261223;
};
