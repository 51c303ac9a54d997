/*
 * Advances a 64-bit counter and scrambles it into numbers; the static functions use the same
 * scrambling to derive seeds without touching any generator's state.
 */
#include "generator/GeneratorRandom.h"

namespace {

std::uint64_t finish(std::uint64_t z) {
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

constexpr std::uint64_t kGolden = 0x9E3779B97F4A7C15ull;

}  // namespace

std::uint64_t GeneratorRandom::next() {
    state_ += kGolden;
    return finish(state_);
}

double GeneratorRandom::unit() {
    return static_cast<double>(next() >> 11) * (1.0 / 9007199254740992.0);
}

int GeneratorRandom::range(int lo, int hi) {
    // An empty or single-value range uses up no number from the sequence.
    if (hi <= lo) return lo;
    const auto span = static_cast<std::uint64_t>(static_cast<std::int64_t>(hi) - lo + 1);
    return lo + static_cast<int>(next() % span);
}

double GeneratorRandom::grid(double lo, double hi, double step) {
    // The small addition stops rounding from losing the last step: 3.0 to 4.5 by 0.5 gives steps 0
    // to 3.
    const int steps = static_cast<int>((hi - lo) / step + 1e-9);
    return lo + step * range(0, steps);
}

std::uint64_t GeneratorRandom::following(std::uint64_t seed) {
    return finish(seed + kGolden);
}

std::uint64_t GeneratorRandom::forDifficulty(std::uint64_t seed, int difficulty) {
    return finish(seed ^ (kGolden * static_cast<std::uint64_t>(difficulty + 1)));
}
