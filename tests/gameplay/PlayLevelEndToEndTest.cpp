// A level played from the first press to the play scene built again for the next level.

#include <gtest/gtest.h>

#include "gameplay/PlayFixture.h"
#include "platform/storage/FileSystem.h"
#include "platform/storage/JsonDocument.h"

using fixtures::car;
using fixtures::line;

namespace {
// Reads the file back instead of SaveData::Instance, so the checks see what was written to disk
// and not just what memory holds.
JsonValue saveOnDisk() {
    return JsonDocument::parse(FileSystem::readText(SaveLoadManager::GetFilePath()).value_or("")).value();
}
}  // namespace

class PlayLevelEndToEndTest : public PlayFixture {};

TEST_F(PlayLevelEndToEndTest, WinningRaisesAndSavesTheLevelCreditsCoinsAndRebuildsTheScene) {
    LevelSpec first = fixtures::oneCar();
    first.coins = {{0, 0, -4}, {0, 0, 3}};
    LevelSpec second = fixtures::oneCar();
    second.name = "Second";
    open({first, second});
    // A balance other than zero shows that the win adds to it: 10 saved here plus the level's two
    // coins gives the 12 expected below.
    SaveData::Instance->UserCoins = 10;
    SaveLoadManager::SaveGame();
    EXPECT_EQ(manager().Currentlevel->name, "OneCar(Clone)");
    // Taken after open(), so the loads that set up the test don't count and one more means the
    // rebuild.
    int loads = engine_->scenes().loadCount();

    drawRoute(line({0, 0, -10}, {0, 0, 10}));
    // Both waiting loops share this counter, so winning and reloading together get 600 frames, 10
    // seconds of play.
    int frame = 0;
    while (!flow().result.GameCompletePanel->activeSelf() && frame++ < 60 * 10) frames(1);
    ASSERT_TRUE(flow().result.GameCompletePanel->activeSelf()) << "the level was never won";
    pressButton("nothanksButton");
    while (engine_->scenes().loadCount() == loads && frame++ < 60 * 10) frames(1);
    ASSERT_EQ(engine_->scenes().loadCount(), loads + 1);

    auto save = saveOnDisk();
    EXPECT_EQ(save["LevelUnlocked"], 1);
    EXPECT_EQ(save["UserCoins"], 12);
    frames(2);
    EXPECT_EQ(manager().Currentlevel->name, "Second(Clone)");
    // The label counts from one while the save counts from zero: index 1 shows as 2.
    EXPECT_EQ(flow().CurrentLevel->text, "2");
    EXPECT_EQ(flow().TotalCoins->text, "12");
    EXPECT_TRUE(flow().GameStart) << "play goes on at once";
    EXPECT_TRUE(GameManager::Instance().ContinuesGame);
    EXPECT_TRUE(GameManager::Instance().GameInitialized);
}

TEST_F(PlayLevelEndToEndTest, TwoLastArrivalsCloseTogetherWinTheLevelOnce) {
    LevelSpec s;
    s.name = "Twins";
    s.vehicles.push_back(car("BlueCar", planecolors::blue, {-5, 0, -10}));
    s.vehicles.push_back(car("RedCar", planecolors::red, {5, 0, -10}));
    s.spots.push_back({planecolors::blue, {-5, 0, 10}, 0});
    s.spots.push_back({planecolors::red, {5, 0, 10}, 0});
    s.coins = {{-5, 0, 0}};
    // The same level twice, so that there is a next one to move on to.
    open({s, s});
    drawRoute(line({-5, 0, -10}, {-5, 0, 10}));
    // This stroke takes 22 frames (a press, 20 moves and a lift), so red's route is finished about
    // 0.37 s after blue's.
    drawRoute(line({5, 0, -10}, {5, 0, 10}));
    int loads = engine_->scenes().loadCount();
    seconds(5.0f);
    EXPECT_EQ(flow().result.showEarnedCoins->text, "+1");
    pressButton("nothanksButton");
    pressButton("nothanksButton");  // a second press while the fader covers the board changes nothing
    seconds(1.0f);
    EXPECT_EQ(engine_->scenes().loadCount(), loads + 1);
    auto save = saveOnDisk();
    EXPECT_EQ(save["LevelUnlocked"], 1) << "moved on by one level, not two";
    // Crediting the single coin twice would leave 2.
    EXPECT_EQ(save["UserCoins"], 1);
}
