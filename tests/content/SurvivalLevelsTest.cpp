#include "content/SurvivalLevels.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/core/Engine.h"
#include "platform/log/Log.h"

namespace {

std::vector<LevelSpec> numbered(int n) {
    std::vector<LevelSpec> levels(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) levels[static_cast<std::size_t>(i)].name = "L" + std::to_string(i + 1);
    return levels;
}

class SurvivalLevelsTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine_ = std::make_unique<Engine>();
        SurvivalLevels::setHandMade(numbered(30));
    }
    std::unique_ptr<Engine> engine_;
};

// The index is (difficulty - 1) * 3 + seed % 3, with difficulty held between 1 and 10. Seed 5 at
// difficulty 5 gives 12 + 2 = 14, which is L15; difficulty 99 counts as 10, so seed 0 gives 27,
// which is L28.
TEST_F(SurvivalLevelsTest, HandMadeLevelsStandInByDifficultyThreeAStep) {
    const struct {
        std::uint64_t seed;
        int difficulty;
        const char* level;
    } cases[] = {{0, 1, "L1"},   {2, 1, "L3"},   {0, 2, "L4"}, {5, 5, "L15"},
                 {1, 10, "L29"}, {2, 10, "L30"}, {0, 0, "L1"}, {0, 99, "L28"}};
    const std::vector<LevelSpec> levels = numbered(30);
    for (const auto& c : cases) {
        auto made = SurvivalLevels::handMade(levels, c.seed, c.difficulty);
        ASSERT_TRUE(made);
        EXPECT_EQ(made->name, c.level) << "seed " << c.seed << ", difficulty " << c.difficulty;
    }
    EXPECT_EQ(SurvivalLevels::handMade(numbered(4), 2, 10)->name, "L4") << "fewer levels: the last";
    EXPECT_FALSE(SurvivalLevels::handMade({}, 0, 1));
}

TEST_F(SurvivalLevelsTest, AMakerThatGivesNothingFallsBackOnAHandMadeLevelAndSaysSo) {
    int calls = 0;
    SurvivalLevels::setMaker([&](std::uint64_t, int) {
        ++calls;
        return std::optional<LevelSpec>();
    });
    LogCapture log;
    EXPECT_EQ(SurvivalLevels::levelFor(4, 2).name, "L5");
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(
        log.contains("SurvivalLevels: no level for seed 4 at difficulty 2; a hand-made one is played"));
    // An empty maker is accepted and goes straight to the list: seed 9 at difficulty 3 gives index
    // 6 + 0, so L7.
    SurvivalLevels::setMaker({});
    EXPECT_EQ(SurvivalLevels::levelFor(9, 3).name, "L7") << "no maker: the hand-made levels alone";
}

TEST_F(SurvivalLevelsTest, APreparedLevelIsMadeOnceAndPlayedAsMade) {
    int calls = 0;
    SurvivalLevels::setMaker([&](std::uint64_t seed, int difficulty) {
        ++calls;
        LevelSpec s;
        s.name = "Made" + std::to_string(seed) + "/" + std::to_string(difficulty);
        return std::optional<LevelSpec>(s);
    });
    EXPECT_EQ(SurvivalLevels::levelFor(1, 1).name, "Made1/1");
    SurvivalLevels::prepare(2, 2);
    // The repeat adds no call: one from levelFor and one from the first prepare make the 2
    // expected below.
    SurvivalLevels::prepare(2, 2);
    EXPECT_EQ(calls, 2);
    EXPECT_TRUE(SurvivalLevels::prepared(2));
    EXPECT_EQ(SurvivalLevels::levelFor(2, 2).name, "Made2/2");
    EXPECT_EQ(calls, 2) << "the level prepared is the one played";
    EXPECT_FALSE(SurvivalLevels::prepared(1)) << "the level before it is dropped";
    // Asked again for the one in play (the scene built again): the same level, not made again.
    EXPECT_EQ(SurvivalLevels::levelFor(2, 2).name, "Made2/2");
    EXPECT_EQ(calls, 2);
}

}  // namespace
