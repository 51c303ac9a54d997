#include "platform/core/RandomSource.h"

#include <algorithm>

namespace {

std::uint64_t rotl(std::uint64_t x, int k) {
    return (x << k) | (x >> (64 - k));
}

std::uint64_t splitMix64(std::uint64_t& state) {
    std::uint64_t z = (state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

constexpr int kFloatBits = 24;
constexpr std::uint32_t kFloatSteps = (1u << kFloatBits) - 1u;

}  // namespace

RandomSource::RandomSource(std::uint64_t seed) {
    this->seed(seed);
}

void RandomSource::seed(std::uint64_t seed) {
    // SplitMix64 never gives four zero words in a row, so the state is never all zero.
    for (auto& word : s_) word = splitMix64(seed);
}

std::uint64_t RandomSource::next() {
    const std::uint64_t result = rotl(s_[1] * 5, 7) * 9;
    const std::uint64_t t = s_[1] << 17;
    s_[2] ^= s_[0];
    s_[3] ^= s_[1];
    s_[1] ^= s_[2];
    s_[0] ^= s_[3];
    s_[2] ^= t;
    s_[3] = rotl(s_[3], 45);
    return result;
}

std::uint32_t RandomSource::below(std::uint32_t bound) {
    if (bound == 0) return 0;
    // The high word of a 32 x 32 bit product is in [0, bound); the low word tells the few draws that
    // would make some values likelier, and those are drawn again.
    std::uint64_t product = (next() >> 32) * bound;
    auto low = static_cast<std::uint32_t>(product);
    if (low < bound) {
        const std::uint32_t threshold = (0u - bound) % bound;
        while (low < threshold) {
            product = (next() >> 32) * bound;
            low = static_cast<std::uint32_t>(product);
        }
    }
    return static_cast<std::uint32_t>(product >> 32);
}

int RandomSource::range(int minInclusive, int maxExclusive) {
    if (maxExclusive <= minInclusive) return minInclusive;
    // The span of two ints always fits 32 unsigned bits, and min + a draw below it stays an int.
    const auto span = static_cast<std::uint32_t>(static_cast<std::int64_t>(maxExclusive) - minInclusive);
    return static_cast<int>(static_cast<std::int64_t>(minInclusive) + below(span));
}

double RandomSource::unit() {
    return static_cast<double>(next() >> (64 - kFloatBits)) / kFloatSteps;
}

float RandomSource::unitInclusive() {
    return static_cast<float>(unit());
}

float RandomSource::range(float minInclusive, float maxInclusive) {
    if (!(maxInclusive > minInclusive)) return minInclusive;
    const double value = double(minInclusive) + (double(maxInclusive) - double(minInclusive)) * unit();
    // Rounding to float may step past an end by one unit; the ends are the promise.
    return std::clamp(static_cast<float>(value), minInclusive, maxInclusive);
}
