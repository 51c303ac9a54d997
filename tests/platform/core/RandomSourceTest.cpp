// The random stream: the same numbers for a seed on every platform, ranges that keep their ends, and
// draws spread evenly.

#include <gtest/gtest.h>

#include <array>
#include <climits>
#include <cmath>
#include <cstdint>
#include <limits>

#include "platform/core/Engine.h"
#include "platform/core/Random.h"
#include "platform/core/RandomSource.h"

namespace {

TEST(RandomSourceTest, FirstOutputsForASeedAreFixed) {
    struct KnownAnswer {
        std::uint64_t seed;
        std::array<std::uint64_t, 4> first;
    };
    // Worked out apart from this code, from the published algorithms.
    const KnownAnswer cases[] = {
        {0, {0x99ec5f36cb75f2b4ull, 0xbf6e1f784956452aull, 0x1a5f849d4933e6e0ull, 0x6aa594f1262d2d2cull}},
        {Random::kDefaultSeed,
         {0xdb5e6ec9e632c7c1ull, 0x1018fdeaa6b3886eull, 0x989f69e7687b9c45ull, 0xbea57539d4af49c7ull}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.seed);
        RandomSource source(c.seed);
        for (std::uint64_t expected : c.first) EXPECT_EQ(source.next(), expected);
    }
    RandomSource scenery(Random::kDefaultSeed);
    std::array<int, 8> picks{};
    for (int& p : picks) p = scenery.range(0, 3);
    // Fixes the step from raw bits to a range as well as the bits themselves: scenery picked from
    // a seed changes if either does. The upper end is left out, so range(0, 3) gives 0 to 2.
    EXPECT_EQ(picks, (std::array<int, 8>{2, 0, 1, 2, 0, 1, 2, 1}));
    RandomSource offset(42);
    std::array<int, 8> signedPicks{};
    for (int& p : signedPicks) p = offset.range(-5, 5);
    EXPECT_EQ(signedPicks, (std::array<int, 8>{-5, -2, 1, 4, 4, 2, 2, 3}));
}

TEST(RandomSourceTest, ReseedingStartsTheSameStreamAgain) {
    RandomSource source(7);
    const std::uint64_t first = source.next();
    // Moves the stream on, so that seeding has to reset a state that is well past its beginning.
    source.next();
    source.seed(7);
    EXPECT_EQ(source.next(), first);
}

TEST(RandomSourceTest, RangesKeepTheirEnds) {
    RandomSource source(1);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    EXPECT_EQ(source.range(4, 4), 4) << "empty";
    EXPECT_EQ(source.range(9, 2), 9) << "reversed";
    EXPECT_EQ(source.range(2.5f, 2.5f), 2.5f);
    EXPECT_EQ(source.range(3.0f, -1.0f), 3.0f);
    // No comparison with NaN is true, so this range counts as empty and gives its lower end, as
    // the reversed one does.
    EXPECT_EQ(source.range(1.0f, nan), 1.0f);
    EXPECT_EQ(source.below(0), 0u);
    bool sawMin = false, sawLast = false;
    for (int i = 0; i < 2000; ++i) {
        EXPECT_EQ(source.range(3, 4), 3) << "one value";
        EXPECT_EQ(source.below(1), 0u);
        int v = source.range(-2, 3);  // max exclusive
        ASSERT_GE(v, -2);
        ASSERT_LE(v, 2);
        sawMin = sawMin || v == -2;
        sawLast = sawLast || v == 2;
        // The width, 2^32 - 1, does not fit a signed int, so it has to be worked out unsigned.
        int wide = source.range(INT_MIN, INT_MAX);
        ASSERT_LT(wide, INT_MAX);
        float f = source.range(-1.0f, 1.0f);  // max inclusive
        ASSERT_GE(f, -1.0f);
        ASSERT_LE(f, 1.0f);
        // The two ends are neighbouring floats with nothing between them, so rounding must land on
        // one of them and never beyond.
        float tiny = source.range(1.0f, std::nextafter(1.0f, 2.0f));
        ASSERT_GE(tiny, 1.0f);
        ASSERT_LE(tiny, std::nextafter(1.0f, 2.0f));
        float u = source.unitInclusive();
        ASSERT_GE(u, 0.0f);
        ASSERT_LE(u, 1.0f);
    }
    // With five possible values and 2000 draws, missing one of them by chance is practically
    // impossible.
    EXPECT_TRUE(sawMin && sawLast) << "both ends of a range are drawn";
}

TEST(RandomSourceTest, DrawsSpreadEvenly) {
    RandomSource source(Random::kDefaultSeed);
    constexpr int kDraws = 60000;
    std::array<int, 6> sides{};
    for (int i = 0; i < kDraws; ++i) ++sides[std::size_t(source.range(1, 7) - 1)];
    for (int n : sides) EXPECT_NEAR(n, kDraws / 6, 400);  // about four standard deviations

    std::array<int, 10> tenths{};
    // unitInclusive can return exactly 1, which would give index 10, one past the array; min puts
    // it into the last tenth.
    for (int i = 0; i < kDraws; ++i) ++tenths[std::min(9, int(source.unitInclusive() * 10.0f))];
    for (int n : tenths) EXPECT_NEAR(n, kDraws / 10, 500);

    // A bound near the top of 32 bits: taking the raw bits modulo it would give the lowest third
    // twice its share.
    const std::uint32_t bound = 3u << 30;
    int lowThird = 0;
    // The bound is three quarters of 2^32. With a plain modulo, the top quarter of the raw values
    // would fold back onto the lowest third, giving it 2/4 of the draws instead of 1/3, far
    // outside the 0.01 allowed below.
    for (int i = 0; i < kDraws; ++i) lowThird += source.below(bound) < (1u << 30);
    EXPECT_NEAR(double(lowThird) / kDraws, 1.0 / 3.0, 0.01);
}

TEST(RandomTest, EachEngineHasItsOwnStreamFromItsSeed) {
    // Random draws from whichever engine is current at the call, so the same lambda reads a
    // different stream in each block below.
    auto firstDraws = [] {
        std::array<int, 6> d{};
        for (int& v : d) v = Random::range(0, 1000);
        return d;
    };
    std::array<int, 6> fromDefault;
    {
        Engine engine;
        fromDefault = firstDraws();
    }
    Engine a;
    EXPECT_EQ(firstDraws(), fromDefault) << "a new engine starts the stream again";
    {
        Engine seeded({.seed = 99});
        std::array<int, 6> fromSeed = firstDraws();
        EXPECT_NE(fromSeed, fromDefault);
        // Setting the seed again restarts the stream, so the six draws just made are repeated.
        Random::setSeed(99);
        EXPECT_EQ(firstDraws(), fromSeed);
    }
    // Back on the first engine: its stream goes on where it was, untouched by the seeded one's draws.
    RandomSource expected(Random::kDefaultSeed);
    // Engine a has already made six draws through firstDraws, so the reference stream skips as
    // many before the two are compared.
    for (int i = 0; i < 6; ++i) expected.range(0, 1000);
    for (int i = 0; i < 6; ++i) EXPECT_EQ(Random::range(0, 1000), expected.range(0, 1000));
}

}  // namespace
