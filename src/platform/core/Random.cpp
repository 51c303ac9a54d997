/*
 * Forwards each call to a RandomSource held by the current run, so reseeding one run leaves
 * another's stream alone.
 */
#include "platform/core/Random.h"

#include "platform/core/RandomSource.h"
#include "platform/core/RunContext.h"

namespace {

struct RunRandom {
    explicit RunRandom(RunContext& run) : source(run.options().seed.value_or(Random::kDefaultSeed)) {}
    RandomSource source;
};

// Looked up on each call, not cached, because the current run can change.
RandomSource& source() {
    return RunContext::current().get<RunRandom>().source;
}

}  // namespace

void Random::setSeed(std::uint64_t seed) {
    source().seed(seed);
}

int Random::range(int minInclusive, int maxExclusive) {
    return source().range(minInclusive, maxExclusive);
}

float Random::range(float minInclusive, float maxInclusive) {
    return source().range(minInclusive, maxInclusive);
}

float Random::value() {
    return source().unitInclusive();
}
