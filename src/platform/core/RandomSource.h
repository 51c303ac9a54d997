#pragma once
// RandomSource: a seeded stream of chance that gives the same numbers on every compiler and standard
// library, so a seed plays the same game everywhere. The standard engines are fixed, but their
// distributions are not: each library maps raw bits to a range its own way.
// How: xoshiro256** (public domain, Blackman and Vigna) for the bits, its state filled by SplitMix64
//   from the seed; whole numbers by Lemire's multiply-and-reject, without bias; floats from the top
//   24 bits, the precision of a float.

#include <cstdint>

class RandomSource {
public:
    explicit RandomSource(std::uint64_t seed);
    void seed(std::uint64_t seed);

    // The next 64 raw bits.
    std::uint64_t next();
    // Whole number in [0, bound), every value as likely as any other; 0 when bound is 0.
    std::uint32_t below(std::uint32_t bound);
    // Whole number in [minInclusive, maxExclusive); minInclusive when the range is empty.
    int range(int minInclusive, int maxExclusive);
    // Number in [0, 1], both ends included: one of 2^24 evenly spaced values.
    float unitInclusive();
    // Number in [minInclusive, maxInclusive]; minInclusive when the range is empty or not a number.
    float range(float minInclusive, float maxInclusive);

private:
    double unit();  // [0, 1] from the top 24 bits

    std::uint64_t s_[4];
};
