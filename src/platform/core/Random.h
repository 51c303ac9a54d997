#pragma once
// Random: the game's one source of chance (which scenery shows, particle spreads). Seeded with a fixed
// value so that a headless run with the same input plays the same every time; a window build may reseed.

#include <cstdint>

class Random {
public:
    static void setSeed(std::uint64_t seed);
    // Whole number in [minInclusive, maxExclusive); minInclusive when the range is empty.
    static int range(int minInclusive, int maxExclusive);
    // Number in [minInclusive, maxInclusive].
    static float range(float minInclusive, float maxInclusive);
    // Number in [0, 1].
    static float value();

    static constexpr std::uint64_t kDefaultSeed = 20261223;
};
