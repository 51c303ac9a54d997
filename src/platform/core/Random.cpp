#include "platform/core/Random.h"

#include <random>

namespace {
std::mt19937_64& generator() {
    static std::mt19937_64 g(Random::kDefaultSeed);
    return g;
}
}  // namespace

void Random::setSeed(std::uint64_t seed) {
    generator().seed(seed);
}

int Random::range(int minInclusive, int maxExclusive) {
    if (maxExclusive <= minInclusive) return minInclusive;
    std::uniform_int_distribution<int> d(minInclusive, maxExclusive - 1);
    return d(generator());
}

float Random::range(float minInclusive, float maxInclusive) {
    if (maxInclusive <= minInclusive) return minInclusive;
    std::uniform_real_distribution<float> d(minInclusive, maxInclusive);
    return d(generator());
}

float Random::value() {
    return range(0.0f, 1.0f);
}
