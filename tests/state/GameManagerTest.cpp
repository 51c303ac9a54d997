/*
 * Checks the run-wide game state: its start values, the one-time load of the save file, the
 * objective count, the repeated-loss warning and the sound controller probe. Every test gets a new
 * engine on its own temporary folder, and the state is reached through GameManager::Instance().
 * The progress record is a separate static, so the fixture replaces it before and after each test.
 * The load tests write a file, put different values in memory, then use the captured log and the
 * coin count to tell which of the two was kept.
 */
#include "state/GameManager.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "platform/core/Engine.h"
#include "platform/log/Log.h"
#include "platform/storage/FileSystem.h"
#include "state/SaveData.h"
#include "state/SaveLoadManager.h"

using ::testing::ElementsAre;

namespace {

// Compared with the whole log text, markup included, so this must change together with the message
// LoadGame() writes.
const std::string kLoaded = "Loading Game :<color=Green> Successful</color>";

class GameManagerTest : public ::testing::Test {
protected:
    // Each test is a new run of its own: a fresh engine on its own save folder.
    void SetUp() override {
        auto dir = FileSystem::createTempDirectory("waymark-gm");
        ASSERT_TRUE(dir);
        dir_ = *dir;
        engine_ = std::make_unique<Engine>(Engine::Options{.dataDir = dir_});
        SaveData::Instance = std::make_shared<SaveData>();
    }
    void TearDown() override {
        // The engine goes before its folder is deleted, so nothing it does while closing meets a
        // missing directory. The record is replaced so that coins set here don't reach the next
        // test.
        engine_.reset();
        SaveData::Instance = std::make_shared<SaveData>();
        std::filesystem::remove_all(dir_);
    }

    std::string dir_;
    std::unique_ptr<Engine> engine_;
};

TEST_F(GameManagerTest, StartsWithTheRunStartValues) {
    const GameManager& gm = GameManager::Instance();
    EXPECT_EQ(&gm, &GameManager::Instance());
    EXPECT_FALSE(gm.GameInitialized);
    EXPECT_TRUE(gm.FirstLaunch);
    EXPECT_EQ(gm.CurrentLevel, 1);
    EXPECT_EQ(gm.CurrentPlayer, 1);
    EXPECT_EQ(gm.Objectives, 0);
    EXPECT_EQ(gm.NextSceneToLoad, Scenes::SplashScreen);
    EXPECT_EQ(gm.CurrentGameState, GameState::None);
    EXPECT_FALSE(gm.Mute);
    EXPECT_FALSE(gm.ContinuesGame);
    EXPECT_FALSE(gm.ResultPending);
    EXPECT_EQ(gm.ShowIngameAd, 1);
    EXPECT_EQ(gm.SelectedCar, 0);
    EXPECT_EQ(gm.SessionStartScene, Scenes::GamePlay);
    EXPECT_EQ(gm.CurrentGameMode, GameMode::LevelMode);
    EXPECT_FALSE(gm.IsSFXControllerAvailable());
}

TEST_F(GameManagerTest, InitializeGameLoadsTheFileOnceIntoAFreshRecord) {
    SaveData::Instance = std::make_shared<SaveData>();
    SaveData::Instance->UserCoins = 40;
    SaveLoadManager::SaveGame();
    // Whatever is in memory before the run is initialised does not count.
    SaveData::Instance->UserCoins = 999;
    SaveData::Instance->hashedSaveData.clear();

    LogCapture log;
    GameManager::Instance().InitializeGame();
    EXPECT_THAT(log.texts(), ElementsAre(kLoaded));
    EXPECT_TRUE(GameManager::Instance().GameInitialized);
    EXPECT_EQ(SaveData::Instance->UserCoins, 40);

    // Play changes the record; a second scene initialising must neither reload nor replace it.
    auto record = SaveData::Instance;
    record->UserCoins = 55;
    log.clear();
    GameManager::Instance().InitializeGame();
    // No second "Loading" line means the file was not read again. The same record pointer and the
    // 55 coins show that progress made since then is kept.
    EXPECT_TRUE(log.lines().empty());
    EXPECT_EQ(SaveData::Instance, record);
    EXPECT_EQ(SaveData::Instance->UserCoins, 55);
}

TEST_F(GameManagerTest, FirstRunWritesDefaultsNotWhatWasInMemory) {
    SaveData::Instance->UserCoins = 999;
    GameManager::Instance().InitializeGame();
    EXPECT_EQ(SaveData::Instance->UserCoins, 0);
    SaveData::Instance = std::make_shared<SaveData>();
    LogCapture log;
    SaveLoadManager::LoadGame();
    // A new record has 0 coins too, so the count alone would prove little. The success message
    // shows that InitializeGame() had written a file that can be read.
    EXPECT_THAT(log.texts(), ElementsAre(kLoaded));
    EXPECT_EQ(SaveData::Instance->UserCoins, 0);
}

TEST_F(GameManagerTest, ObjectiveCompleteNeverGoesBelowZero) {
    struct Case {
        int before;
        int after;
    };
    // The count drops only from above zero: 2 gives 1 and 1 gives 0. It is not clamped, so -3
    // stays -3 and is not raised to 0.
    for (const Case c : {Case{2, 1}, Case{1, 0}, Case{0, 0}, Case{-3, -3}}) {
        GameManager::Instance().Objectives = c.before;
        GameManager::Instance().ObjectiveComplete();
        EXPECT_EQ(GameManager::Instance().Objectives, c.after) << "from " << c.before;
    }
}

TEST_F(GameManagerTest, SecondGameLooseOnlyWarns) {
    GameManager& gm = GameManager::Instance();
    LogCapture log;
    gm.GameLoose(0);
    EXPECT_EQ(gm.CurrentGameState, GameState::GameLoose);
    EXPECT_TRUE(log.lines().empty());

    // The state is already GameLoose, so the call leaves it there and adds one warning, whatever
    // its argument.
    gm.GameLoose(3);
    EXPECT_EQ(gm.CurrentGameState, GameState::GameLoose);
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(log.lines()[0].level, LogLevel::Warning);
    EXPECT_EQ(log.lines()[0].text, "Game loose is being called multiple times !");

    // Pause and resume are the way out; the next loss is then accepted without a warning.
    gm.PauseTimer();
    EXPECT_EQ(gm.CurrentGameState, GameState::GamePaused);
    gm.ResumeTimer();
    EXPECT_EQ(gm.CurrentGameState, GameState::GameResumed);
    log.clear();
    gm.GameLoose(0);
    EXPECT_EQ(gm.CurrentGameState, GameState::GameLoose);
    EXPECT_TRUE(log.lines().empty());
}

TEST_F(GameManagerTest, SoundControllerAvailabilityFollowsItsProbe) {
    bool alive = true;
    // The probe holds `alive` by reference and is asked on each call, so the change to false shows
    // at once with no new registration.
    GameManager::setSFXControllerProbe([&alive] { return alive; });
    EXPECT_TRUE(GameManager::Instance().IsSFXControllerAvailable());
    alive = false;
    EXPECT_FALSE(GameManager::Instance().IsSFXControllerAvailable());
    // A null probe counts as "not available". Clearing it also matters because the setter is
    // static and `alive` ends with this test.
    GameManager::setSFXControllerProbe(nullptr);
    EXPECT_FALSE(GameManager::Instance().IsSFXControllerAvailable());
}

}  // namespace
