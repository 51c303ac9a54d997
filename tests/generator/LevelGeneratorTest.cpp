#include "generator/LevelGenerator.h"

#include <gtest/gtest.h>

#include <numeric>

#include "content/HeadlessLevel.h"
#include "content/LevelFile.h"
#include "generator/GeneratorRandom.h"

namespace {

// Every difficulty step by a few seeds: a level in the level format that the real game wins with its
// solution, with the pickups the solution expects and what the difficulty asks for.
TEST(LevelGeneratorTest, EverySeedAndDifficultyGivesALevelTheGameWins) {
    for (int d = LevelGenerator::kMinDifficulty; d <= LevelGenerator::kMaxDifficulty; ++d) {
        for (std::uint64_t seed : {1ull, 42ull, 0xDEADBEEFull, ~0ull}) {
            SCOPED_TRACE("difficulty " + std::to_string(d) + " seed " + std::to_string(seed));
            std::optional<GeneratedLevel> g = makeProvenLevel(seed, d, 20000.0);
            ASSERT_TRUE(g.has_value());
            EXPECT_EQ(g->difficultyAsked, d);
            EXPECT_EQ(g->vehicles, static_cast<int>(g->level.vehicles.size()));
            EXPECT_GE(g->vehicles, d >= 8 ? 4 : 1);
            EXPECT_EQ(g->level.solution.size(), g->level.vehicles.size());
            // What a file of it holds is what was proven.
            LevelFile::Result again = LevelFile::parse("generated.json", LevelFile::write(g->level));
            ASSERT_TRUE(again.ok()) << again.error();
            EXPECT_EQ(LevelFile::write(again.spec()), LevelFile::write(g->level));
            EXPECT_TRUE(HeadlessLevel::play(again.spec()).proven(again.spec()));
        }
    }
}

// The same seed and difficulty give the same file on every run; the level does not depend on anything
// but the two (the generator's numbers are its own, not a library's distributions).
TEST(LevelGeneratorTest, TheSameSeedGivesTheSameLevel) {
    for (int d : {1, 5, 10}) {
        auto a = LevelGenerator::make(7, d), b = LevelGenerator::make(7, d);
        ASSERT_TRUE(a && b);
        EXPECT_EQ(LevelFile::write(a->level), LevelFile::write(b->level));
        EXPECT_EQ(a->difficultyMeasured, b->difficultyMeasured);
        auto c = LevelGenerator::make(8, d);
        ASSERT_TRUE(c);
        EXPECT_NE(LevelFile::write(a->level), LevelFile::write(c->level));
    }
}

// The numbers themselves are pinned: a standard library or compiler that gave others would give other
// levels from the same seed.
TEST(LevelGeneratorTest, ItsRandomNumbersArePinned) {
    GeneratorRandom r(1);
    EXPECT_EQ(r.next(), 0x910A2DEC89025CC1ull);
    EXPECT_EQ(r.range(1, 10), 10);
    EXPECT_DOUBLE_EQ(r.grid(-1.5, 1.5, 0.25), -1.25);
    EXPECT_EQ(GeneratorRandom::following(1), 0x910A2DEC89025CC1ull);
}

TEST(LevelGeneratorTest, MeasuredDifficultyRisesWithTheAskedOne) {
    std::vector<double> mean;
    for (int d = LevelGenerator::kMinDifficulty; d <= LevelGenerator::kMaxDifficulty; ++d) {
        double sum = 0.0;
        int made = 0;
        for (std::uint64_t seed = 1; seed <= 12; ++seed) {
            if (auto m = LevelGenerator::make(seed, d)) {
                sum += m->difficultyMeasured;
                ++made;
            }
        }
        ASSERT_GT(made, 6) << "difficulty " << d;
        mean.push_back(sum / made);
    }
    for (std::size_t i = 1; i < mean.size(); ++i) {
        SCOPED_TRACE("difficulty " + std::to_string(i + 1));
        EXPECT_GT(mean[i], mean[i - 1] - 0.35);  // a step may be level with the one below, never well under
    }
    EXPECT_GT(mean.back() - mean.front(), 5.0);
    EXPECT_GT(std::accumulate(mean.begin() + 7, mean.end(), 0.0) / 3,
              std::accumulate(mean.begin() + 3, mean.begin() + 7, 0.0) / 4);
}

// The proof is the real game: a solution that cannot win is refused, whatever the forecast said.
TEST(LevelGeneratorTest, TheProofRefusesASolutionThatDoesNotWin) {
    auto m = LevelGenerator::make(3, 6);
    ASSERT_TRUE(m);
    const LevelSpec& level = m->level;
    ASSERT_GE(level.vehicles.size(), 3u);
    ASSERT_TRUE(HeadlessLevel::play(level).proven(level));

    // One vehicle never drawn: the level is not won.
    std::vector<RouteSpec> missing(level.solution.begin(), level.solution.end() - 1);
    EXPECT_FALSE(HeadlessLevel::play(level, missing).won);
    // Two vehicles sent down one road to the same place at once: a crash.
    std::vector<RouteSpec> crash = level.solution;
    crash[1].points = crash[0].points;
    crash[1].points.front() = level.solution[1].points.front();
    HeadlessLevel::Outcome o = HeadlessLevel::play(level, crash);
    EXPECT_FALSE(o.won);
    // A stroke lifted halfway: that vehicle stops short of its spot.
    std::vector<RouteSpec> lifted = level.solution;
    lifted[0].points.resize(lifted[0].points.size() / 2);
    EXPECT_FALSE(HeadlessLevel::play(level, lifted).won);
}

// A seed whose level fails is thrown away and the next one tried; a budget spent gives nothing, the
// caller's fallback.
TEST(LevelGeneratorTest, ThrownSeedsAndASpentBudget) {
    EXPECT_FALSE(makeProvenLevel(1, 5, 0.0).has_value());
    int thrown = 0;
    for (std::uint64_t seed = 1; seed <= 20; ++seed) {
        auto g = makeProvenLevel(seed, 10, 20000.0);
        ASSERT_TRUE(g);
        thrown += g->seedsThrownAway;
        // A level handed out after throw-aways comes from a later seed, and that seed alone makes it.
        EXPECT_EQ(g->seed == seed, g->seedsThrownAway == 0);
        auto again = LevelGenerator::make(g->seed, 10);
        ASSERT_TRUE(again);
        EXPECT_EQ(LevelFile::write(again->level), LevelFile::write(g->level));
    }
    EXPECT_GT(thrown, 0);  // the hardest levels are not all made at the first seed
}

TEST(LevelGeneratorTest, DifficultyOutsideTheStepsIsBroughtIn) {
    auto low = makeProvenLevel(9, -3, 20000.0), high = makeProvenLevel(9, 99, 20000.0);
    ASSERT_TRUE(low && high);
    EXPECT_EQ(low->difficultyAsked, 1);
    EXPECT_EQ(high->difficultyAsked, 10);
}

}  // namespace
