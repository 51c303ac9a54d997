#pragma once
// GeneratorRandom: the level generator's own random numbers (splitmix64), with its own mapping to
// integers and fractions, so that a seed makes the same level bit for bit with any standard library
// (whose distributions may differ).

#include <cstdint>

class GeneratorRandom {
public:
    explicit GeneratorRandom(std::uint64_t seed) : state_(seed) {}

    std::uint64_t next();
    // [0, 1), from the top 53 bits.
    double unit();
    // A whole number from lo to hi, both included.
    int range(int lo, int hi);
    // lo..hi in steps of `step` from lo: a value that is exact in binary when the step is (0.25, 0.5).
    double grid(double lo, double hi, double step);
    bool chance(double p) { return unit() < p; }
    // Plus or minus one.
    int sign() { return (next() >> 63) != 0 ? 1 : -1; }

    // The seed tried after `seed` when a level made from it is thrown away.
    static std::uint64_t following(std::uint64_t seed);
    // A seed of its own for each difficulty made from the same seed.
    static std::uint64_t forDifficulty(std::uint64_t seed, int difficulty);

private:
    std::uint64_t state_;
};
