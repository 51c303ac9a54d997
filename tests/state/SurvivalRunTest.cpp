/*
 * Checks the rules of a survival run through its public calls: difficulty, lives, the best run,
 * the daily level, seeds, dates and when play counts as survival. The fixture gives each test a
 * fresh temporary folder and an engine that keeps its data there. Tests that call restart() swap
 * the engine but keep the folder, which separates what was stored from what lived in memory. Tests
 * that depend on the day set the date themselves, so their results don't hang on the clock.
 */
#include "state/SurvivalRun.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <set>

#include "platform/core/Engine.h"
#include "platform/storage/FileSystem.h"
#include "platform/storage/Prefs.h"
#include "state/GameManager.h"

namespace {

class SurvivalRunTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto dir = FileSystem::createTempDirectory("waymark-survival");
        ASSERT_TRUE(dir);
        dir_ = *dir;
        restart();
    }
    void TearDown() override {
        // The engine goes before its folder, so its shutdown never runs against a directory that
        // has been deleted.
        engine_.reset();
        std::filesystem::remove_all(dir_);
    }
    // A new game on the same folder: only what the preferences kept is left of the last one.
    void restart() {
        // Without this reset, make_unique would build the new engine while the old one was still
        // alive, and two would share the folder.
        engine_.reset();
        engine_ = std::make_unique<Engine>(Engine::Options{.dataDir = dir_});
    }
    // Looked up on every call, so no test carries a reference across restart().
    static SurvivalRun& run() { return SurvivalRun::current(); }

    std::string dir_;
    std::unique_ptr<Engine> engine_;
};

TEST_F(SurvivalRunTest, DifficultyRisesWithTheLevelsWonUpToTenAndTheDailyStaysAtFive) {
    run().begin(SurvivalRun::Kind::Endless);
    std::vector<int> seen;
    for (int i = 0; i < 12; ++i) {
        // Read before the win, so seen[i] is the difficulty after i wins: seen[0] is 1, seen[9] is
        // 10, and the last two stay at 10.
        seen.push_back(run().difficulty());
        run().winLevel();
    }
    EXPECT_EQ(seen, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 10, 10}));
    run().begin(SurvivalRun::Kind::Daily);
    run().winLevel();
    EXPECT_EQ(run().difficulty(), SurvivalRun::kDailyDifficulty);
}

TEST_F(SurvivalRunTest, ACrashOfTwoVehiclesInOneStepCostsOneLifeAndTheThirdEndsTheRun) {
    run().begin(SurvivalRun::Kind::Endless);
    // The argument is the step of the crash. Lives go 3 to 2 at step 10, stay at 2 on the repeat,
    // then fall to 1 at step 11 and 0 at step 40. Only the loss that takes the last life returns
    // true.
    EXPECT_FALSE(run().loseLife(10));
    EXPECT_FALSE(run().loseLife(10));  // the other vehicle of the same crash
    EXPECT_EQ(run().lives(), 2);
    EXPECT_FALSE(run().loseLife(11));
    EXPECT_TRUE(run().loseLife(40));
    EXPECT_EQ(run().lives(), 0);
    // Step 41 is a new step, so it is the empty life count that refuses this loss, not the
    // same-step rule.
    EXPECT_FALSE(run().loseLife(41)) << "no life below none";
    EXPECT_EQ(run().lives(), 0);
    run().end();
    EXPECT_FALSE(run().active());
}

TEST_F(SurvivalRunTest, TheBestRunIsKeptInThePreferencesAsItGrowsAndOutlivesTheGame) {
    run().begin(SurvivalRun::Kind::Endless);
    run().winLevel();
    run().winLevel();
    EXPECT_TRUE(run().newBest());
    EXPECT_EQ(Prefs::getInt(SurvivalRun::kBestRunKey), 2) << "written the moment it grows";
    restart();
    EXPECT_EQ(SurvivalRun::bestRun(), 2);
    run().begin(SurvivalRun::Kind::Endless);
    run().winLevel();
    EXPECT_FALSE(run().newBest());
    EXPECT_EQ(SurvivalRun::bestRun(), 2) << "a shorter run leaves the best";
    // The day's level is no run: it counts for the day, not the best.
    run().begin(SurvivalRun::Kind::Daily);
    // Three wins would beat the stored 2 if daily wins counted.
    for (int i = 0; i < 3; ++i) run().winLevel();
    EXPECT_EQ(SurvivalRun::bestRun(), 2);
}

TEST_F(SurvivalRunTest, BrokenPreferencesReadAsNothingWon) {
    // The third case below is this date negated, so a check that ignored the sign would take today
    // as won.
    SurvivalRun::setDate(20270103);
    const struct {
        const char* key;
        int value;
    } cases[] = {{SurvivalRun::kBestRunKey, -5},
                 {SurvivalRun::kDailyWonKey, 20271399},
                 {SurvivalRun::kDailyWonKey, -20270103}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.key) + "=" + std::to_string(c.value));
        Prefs::setInt(c.key, c.value);
        // One key is broken and the other absent, so both must read as 0; a leaked -5 would show
        // in the sum.
        EXPECT_EQ(SurvivalRun::bestRun() + SurvivalRun::dailyWonDate(), 0);
        EXPECT_FALSE(SurvivalRun::dailyWonToday());
        // Removed so that the next case meets only its own broken value.
        Prefs::deleteKey(c.key);
    }
    // A broken best does not stop a new one from being kept.
    Prefs::setInt(SurvivalRun::kBestRunKey, -5);
    run().begin(SurvivalRun::Kind::Endless);
    run().winLevel();
    EXPECT_EQ(SurvivalRun::bestRun(), 1);
}

TEST_F(SurvivalRunTest, TheDayIsWonForThatDateOnly) {
    SurvivalRun::setDate(20270103);
    run().begin(SurvivalRun::Kind::Daily);
    EXPECT_FALSE(SurvivalRun::dailyWonToday());
    run().winLevel();
    EXPECT_TRUE(SurvivalRun::dailyWonToday());
    EXPECT_EQ(Prefs::getInt(SurvivalRun::kDailyWonKey), 20270103);
    // The stored date is still 20270103; it just no longer equals today.
    SurvivalRun::setDate(20270104);
    EXPECT_FALSE(SurvivalRun::dailyWonToday());
}

TEST_F(SurvivalRunTest, TheDaysSeedIsAFixedFunctionOfTheDateAndEachRunHasItsOwn) {
    // Fixed for every player and every build: a change here changes every player's daily level.
    EXPECT_EQ(SurvivalRun::dailySeed(20270103), SurvivalRun::dailySeed(20270103));
    std::set<std::uint64_t> days;
    // Covers 20270101 to 20270131. The set drops duplicates, so a size of 31 means no two days
    // share a seed.
    for (int d = 1; d <= 31; ++d) days.insert(SurvivalRun::dailySeed(20270100 + d));
    EXPECT_EQ(days.size(), 31u);

    SurvivalRun::setDate(20270103);
    run().begin(SurvivalRun::Kind::Daily);
    const std::uint64_t daily = run().levelSeed(0);
    restart();
    SurvivalRun::setDate(20270103);
    run().begin(SurvivalRun::Kind::Daily);
    EXPECT_EQ(run().levelSeed(0), daily) << "another game on the same day";

    run().begin(SurvivalRun::Kind::Endless);
    const std::uint64_t first = run().levelSeed(0);
    EXPECT_NE(run().levelSeed(1), first);
    run().begin(SurvivalRun::Kind::Endless);
    EXPECT_NE(run().levelSeed(0), first) << "a new run, new levels";
}

TEST_F(SurvivalRunTest, DatesAreCalendarDays) {
    // 2100 divides by 100 but not by 400, so it has no 29 February, while 2000 does. The last days
    // of 1999 and the first of 3000 are real days, but lie outside the accepted years.
    const struct {
        int date;
        bool valid;
    } cases[] = {{20270103, true},  {20240229, true},  {20230229, false}, {21000229, false},
                 {20000229, true},  {20271231, true},  {20271301, false}, {20270132, false},
                 {20270431, false}, {19991231, false}, {30000101, false}, {0, false}};
    for (const auto& c : cases) EXPECT_EQ(SurvivalRun::validDate(c.date), c.valid) << c.date;
    SurvivalRun::setDate(20270230);  // not a day: the clock's date stays
    EXPECT_TRUE(SurvivalRun::validDate(SurvivalRun::today()));
}

TEST_F(SurvivalRunTest, PlayingNeedsTheModeARunAndItsScene) {
    engine_->scenes().addScene(SurvivalRun::kSceneName, [] {});
    engine_->scenes().addScene("Level1", [] {});
    auto open = [&](const char* scene) {
        engine_->scenes().loadScene(scene);
        // Makes the switch at once, so the checks after open() see the new scene.
        engine_->scenes().switchNow();
    };
    open(SurvivalRun::kSceneName);
    GameManager::Instance().CurrentGameMode = GameMode::SurvivalMode;
    EXPECT_FALSE(SurvivalRun::playing());
    run().begin(SurvivalRun::Kind::Endless);
    EXPECT_TRUE(SurvivalRun::playing());
    open("Level1");
    EXPECT_FALSE(SurvivalRun::playing()) << "the levels, whatever the run and the mode say";
    // Back in the survival scene with the run still active, so the mode alone makes the last check
    // false.
    open(SurvivalRun::kSceneName);
    GameManager::Instance().CurrentGameMode = GameMode::LevelMode;
    EXPECT_FALSE(SurvivalRun::playing());
}

}  // namespace
