#include "generator/LevelGenerator.h"

#include <gtest/gtest.h>

#include "content/HeadlessLevel.h"
#include "content/LevelFile.h"

namespace {

// Seeds by difficulty: every one makes a level in the level format that the real game wins with its
// solution, with the pickups the solution expects.
TEST(LevelGeneratorTest, EverySeedAndDifficultyGivesALevelTheGameWins) {
    for (int d = LevelGenerator::kMinDifficulty; d <= LevelGenerator::kMaxDifficulty; ++d) {
        for (std::uint64_t seed : {1ull, 42ull, 0xDEADBEEFull}) {
            SCOPED_TRACE("difficulty " + std::to_string(d) + " seed " + std::to_string(seed));
            std::optional<GeneratedLevel> g = makeProvenLevel(seed, d, 10000.0);
            ASSERT_TRUE(g.has_value());
            EXPECT_EQ(g->difficultyAsked, d);
            EXPECT_EQ(g->vehicles, static_cast<int>(g->level.vehicles.size()));
            LevelFile::Result again = LevelFile::parse("generated.json", LevelFile::write(g->level));
            ASSERT_TRUE(again.ok()) << again.error();
            EXPECT_TRUE(HeadlessLevel::play(again.spec()).proven(again.spec()));
        }
    }
}

TEST(LevelGeneratorTest, TheSameSeedGivesTheSameLevel) {
    for (int d : {1, 5}) {
        auto a = LevelGenerator::make(7, d), b = LevelGenerator::make(7, d);
        ASSERT_TRUE(a && b);
        EXPECT_EQ(LevelFile::write(a->level), LevelFile::write(b->level));
        auto c = LevelGenerator::make(8, d);
        ASSERT_TRUE(c);
        EXPECT_NE(LevelFile::write(a->level), LevelFile::write(c->level));
    }
}

}  // namespace
