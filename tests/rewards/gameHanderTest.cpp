// The level flow's keys, coins and indicators during play.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <limits>

#include "gameplay/PlayFixture.h"
#include "platform/storage/FileSystem.h"
#include "platform/storage/JsonDocument.h"
#include "state/Progress.h"

using fixtures::line;

namespace {
// Plays small levels with drawn routes and checks how keys, coins and play state pass between the
// running flow, the record in memory and the disk. Tests about keys mostly call open, then
// holdKeys, then drawRoute; holdKeys has to follow open, which saves a fresh record over whatever
// was set earlier. The key lies at z -4, between the route's start at -10 and its end at 2, so the
// drive is bound to cross it. Later tests call the flow or Progress directly instead of driving.
LevelSpec keyOnTheWay() {
    LevelSpec s = fixtures::oneCar();
    s.keys = {{0, 0, -4}};
    return s;
}

// Parses the file itself rather than asking SaveData, so a key credited in memory but not saved
// shows up as a difference.
int keysOnDisk() {
    auto text = FileSystem::readText(SaveLoadManager::GetFilePath());
    return static_cast<int>(JsonDocument::parse(text.value_or("")).value()["userKeys"].intValue());
}
}  // namespace

class gameHanderTest : public PlayFixture {
protected:
    // Sets memory and disk together, so both start equal and a later mismatch comes from the flow.
    void holdKeys(int keys) {
        SaveData::Instance->userKeys = keys;
        SaveLoadManager::SaveGame();
    }
};

TEST_F(gameHanderTest, KeyIsCreditedAndSavedAtOnceButNeverAboveThree) {
    struct Case {
        int before, after;
    };
    // One credit from empty, one that reaches the limit, and one at the limit, where the key is
    // picked up but the record stays at 3.
    for (Case c : {Case{0, 1}, Case{2, 3}, Case{3, 3}}) {
        SCOPED_TRACE(c.before);
        open({keyOnTheWay()});
        holdKeys(c.before);
        drawRoute(line({0, 0, -10}, {0, 0, 2}));
        seconds(0.5f);
        EXPECT_EQ(SaveData::Instance->userKeys, c.after);
        EXPECT_EQ(keysOnDisk(), c.after);
        // Counts the pickup itself, so it is 1 even where three keys were already held and none
        // was credited.
        EXPECT_EQ(flow().totalkeyscollected, 1);
        EXPECT_EQ(countNamed("CoinCollectSound(Clone)"), 1u);
    }
}

TEST_F(gameHanderTest, ANewRouteTakesBackTheAttemptsKeyOnceOnly) {
    open({keyOnTheWay()});
    holdKeys(1);
    drawRoute(line({0, 0, -10}, {0, 0, 2}));
    seconds(0.5f);
    ASSERT_EQ(SaveData::Instance->userKeys, 2);
    // Pressing the vehicle's starting point begins a new route and so ends the attempt: 1 held and
    // 1 credited made 2, and the credited one goes back.
    press(onPad({0, 0, -10}));
    release(onPad({0, 0, -10}));
    EXPECT_EQ(SaveData::Instance->userKeys, 1);
    EXPECT_EQ(keysOnDisk(), 1);
    // A second press without a drive in between: taking back again would wrongly drop the record
    // to 0.
    press(onPad({0, 0, -10}));
    release(onPad({0, 0, -10}));
    EXPECT_EQ(SaveData::Instance->userKeys, 1) << "nothing more to take back";
}

TEST_F(gameHanderTest, SceneStartShowsCountsIndicatorsAndTheChestScreenAtThreeKeys) {
    struct Case {
        int keys;
        bool chests;
        std::vector<std::string> sprites;
    };
    const Case cases[] = {
        {2, false, {"key_yellow", "key_yellow", "key_white"}},
        {3, true, {"key_yellow", "key_yellow", "key_yellow"}},
        {0, false, {"key_white", "key_white", "key_white"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys);
        // open() would save a fresh record over this one; save it in a new run, then build the scene.
        startRun();
        SaveData::Instance->userKeys = c.keys;
        SaveData::Instance->UserCoins = 120;
        SaveData::Instance->userCarPercentage = 0.33f;
        SaveLoadManager::SaveGame();
        // The record in memory is replaced by an empty one, so the counts checked below can only
        // come from the saved file.
        SaveData::Instance = std::make_shared<SaveData>();
        FreshRun::openPlayScene(*engine_, {fixtures::oneCar()});
        frames(1);
        EXPECT_EQ(flow().result.NewEnvironmentGiftScreen->activeSelf(), c.chests);
        std::vector<std::string> sprites;
        for (auto& k : flow().Keys) sprites.push_back(k->sprite);
        EXPECT_EQ(sprites, c.sprites);
        EXPECT_EQ(flow().TotalCoins->text, "120");
        EXPECT_EQ(flow().CurrentLevel->text, "1");
        EXPECT_FLOAT_EQ(flow().result.PercentageofCar->fillAmount(), 0.33f);
    }
}

TEST_F(gameHanderTest, CountsNearTheThirtyTwoBitLimitStopThereInsteadOfOverflowing) {
    // A verified save may hold any 32-bit value; crediting must not run past the limit.
    constexpr int kMax = std::numeric_limits<int>::max();
    open({keyOnTheWay()});
    holdKeys(kMax);
    drawRoute(line({0, 0, -10}, {0, 0, 2}));
    seconds(0.5f);
    // Adding one to the largest int would overflow; the credit has to bring the count down to the
    // limit of three instead.
    EXPECT_EQ(SaveData::Instance->userKeys, 3);

    // The opposite end: subtracting from the smallest int would overflow too, so callbackkeys has
    // to lift the count to 0.
    SaveData::Instance->userKeys = std::numeric_limits<int>::min();
    flow().callbackkeys();
    EXPECT_EQ(SaveData::Instance->userKeys, 0);

    // One below the limit plus the 5 coins collected would pass it by 4, so the sum has to stop at
    // the limit. The level number already stands there and must not advance.
    SaveData::Instance->UserCoins = kMax - 1;
    SaveData::Instance->LevelUnlocked = kMax;
    flow().TotalcoinsCollected = 5;
    flow().GameCompleted();
    EXPECT_EQ(SaveData::Instance->UserCoins, kMax);
    EXPECT_EQ(SaveData::Instance->LevelUnlocked, kMax);
}

TEST_F(gameHanderTest, TheTakeBackReturnsOnlyKeysThisAttemptCredited) {
    struct Case {
        int held, afterRetry;
    };
    // Held 3: the key on the road is not credited, so the retry costs none of the three.
    for (Case c : {Case{3, 3}, Case{2, 2}, Case{0, 0}}) {
        SCOPED_TRACE(c.held);
        open({keyOnTheWay()});
        holdKeys(c.held);
        drawRoute(line({0, 0, -10}, {0, 0, 2}));
        seconds(0.5f);
        // This is 1 in all three cases, so it cannot serve as the amount to take back: with 3 held
        // it would leave 2.
        ASSERT_EQ(flow().totalkeyscollected, 1);
        pressButton("RetryButton");
        EXPECT_EQ(SaveData::Instance->userKeys, c.afterRetry);
        EXPECT_EQ(keysOnDisk(), c.afterRetry);
    }
}

TEST_F(gameHanderTest, TheCoinCounterAndTheKeysFollowEveryChangeOfTheRecordAtOnce) {
    struct Case {
        const char* name;
        std::function<void()> change;
        std::string coins;
        std::vector<std::string> keys;
    };
    const std::string y = "key_yellow", w = "key_white";
    // Each case starts from 20 coins and one key: 20 + 25 = 45, 20 - 15 = 5, and the chest adds 30
    // while using up the key. Free keys leave the coins alone, and the reset clears both.
    const Case cases[] = {
        {"coins credited", [] { Progress::creditCoins(25); }, "45", {y, w, w}},
        {"a price paid", [] { Progress::spendCoins(15); }, "5", {y, w, w}},
        {"a chest opened", [] { Progress::openChestWithKey(30); }, "50", {w, w, w}},
        {"free keys", [] { Progress::setKeys(3); }, "20", {y, y, y}},
        {"a reset", [] { Progress::reset(); }, "0", {w, w, w}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        open({fixtures::oneCar()});
        // Set through Progress rather than by writing the fields, because the counter follows
        // changes made that way; the assertion below confirms it before the change under test.
        Progress::creditCoins(20);
        Progress::setKeys(1);
        ASSERT_EQ(flow().TotalCoins->text, "20");
        c.change();
        // No frame in between: what the player sees next is the new record.
        EXPECT_EQ(flow().TotalCoins->text, c.coins);
        std::vector<std::string> sprites;
        for (auto& k : flow().Keys) sprites.push_back(k->sprite);
        EXPECT_EQ(sprites, c.keys);
    }
}

TEST_F(gameHanderTest, ThePlayFlowMovesOnlyByItsTransitionsAndTheFlagsFollow) {
    struct Case {
        const char* name;
        std::function<void(gameHander&)> steps;
        PlayFlow flow;
        bool gameStart, gameComplete;
    };
    // The flags alone do not name the state: gameComplete is true after stop as well as after a
    // win, and GameStart stays true once won or leaving.
    const Case cases[] = {
        {"played", [](gameHander& f) { f.startPlay(); }, PlayFlow::Playing, true, false},
        {"menu over the board", [](gameHander& f) { f.waitForPlay(); }, PlayFlow::Waiting, false, false},
        {"won", [](gameHander& f) { f.win(); }, PlayFlow::Won, true, true},
        // The reset's curtain: the board stands still with nothing won, and a play press changes nothing.
        {"stopped", [](gameHander& f) { f.stop(); }, PlayFlow::Stopped, false, true},
        {"won, then leaving",
         [](gameHander& f) {
             // Leaving after a win keeps gameComplete true, while leaving straight from play, as
             // in the last case, keeps it false.
             f.win();
             f.leave();
         },
         PlayFlow::Leaving, true, true},
        {"skipped while playing", [](gameHander& f) { f.leave(); }, PlayFlow::Leaving, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        open({fixtures::oneCar()});
        gameHander& f = flow();
        ASSERT_EQ(f.playFlow(), PlayFlow::Playing) << "a continued game plays at once";
        c.steps(f);
        EXPECT_EQ(f.playFlow(), c.flow);
        EXPECT_EQ(f.GameStart, c.gameStart);
        EXPECT_EQ(f.gameComplete, c.gameComplete);
        // Called last because it moves the flow itself. It returns true from any other state
        // listed here and false where the case had already left, so a caller can start the reload
        // on true alone.
        EXPECT_EQ(f.leave(), c.flow != PlayFlow::Leaving) << "the reload begins once";
    }
}
