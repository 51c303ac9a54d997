// A level proven between two frames of a running game leaves that game as it was.

#include "content/HeadlessLevel.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "app/FreshRun.h"
#include "content/LevelCatalog.h"
#include "generator/LevelGenerator.h"
#include "platform/core/Component.h"
#include "platform/core/Engine.h"
#include "platform/core/Time.h"
#include "platform/storage/Application.h"
#include "platform/storage/Prefs.h"
#include "state/SaveData.h"
#include "state/SaveLoadManager.h"

namespace {

TEST(HeadlessLevelTest, ProvingBetweenFramesLeavesTheRunningGameAlone) {
    const std::string dir = ::testing::TempDir() + "headless-level-test";
    // The player's folder as a run finds it when none is named: the proof's world must not use it.
    const std::string players = ::testing::TempDir() + "headless-level-players";
    std::filesystem::remove_all(players);
    std::filesystem::create_directories(players);
    ::setenv("WAYMARK_DATA_DIR", players.c_str(), 1);
    auto engine = FreshRun::start({.dataDir = dir});
    LevelCatalog::Loaded catalog = LevelCatalog::loadAll();
    ASSERT_FALSE(catalog.error);
    FreshRun::openPlayScene(*engine, catalog.levels);
    for (int i = 0; i < 10; ++i) engine->tick(1.0f / 60.0f);
    SaveLoadManager::FinishSaving();

    const std::shared_ptr<SaveData> record = SaveData::Instance;
    const SaveData before = *record;
    const std::string saveFile = SaveLoadManager::GetFilePath();
    const bool hadFile = std::filesystem::exists(saveFile);
    const auto written =
        hadFile ? std::filesystem::last_write_time(saveFile) : std::filesystem::file_time_type{};
    const std::size_t objects = engine->objectCount();
    const auto prefs = Prefs::entries();
    const std::string scene = engine->scenes().activeSceneName();
    const int loads = engine->scenes().loadCount();

    // Keys and coins on the board: the proof picks them up in its own world.
    auto g = makeProvenLevel(5, 9, 20000.0);
    ASSERT_TRUE(g);
    ASSERT_GT(g->level.expectedKeys, 0);

    EXPECT_EQ(&Engine::current(), engine.get());
    EXPECT_EQ(SaveData::Instance, record);
    EXPECT_TRUE(*SaveData::Instance == before);
    EXPECT_EQ(engine->objectCount(), objects);
    EXPECT_EQ(Prefs::entries(), prefs);
    // Nothing read or written in either folder: the proof taught its lessons in memory.
    EXPECT_TRUE(std::filesystem::is_empty(players));
    EXPECT_FALSE(std::filesystem::exists(dir + "/prefs.json"));
    EXPECT_EQ(engine->scenes().activeSceneName(), scene);
    EXPECT_EQ(engine->scenes().loadCount(), loads);
    EXPECT_EQ(std::filesystem::exists(saveFile), hadFile);
    if (hadFile) {
        EXPECT_EQ(std::filesystem::last_write_time(saveFile), written);
    }
    // And the game plays on.
    for (int i = 0; i < 10; ++i) engine->tick(1.0f / 60.0f);
    ::unsetenv("WAYMARK_DATA_DIR");
}

}  // namespace

namespace {

// A component of the running game that asks for a level in its own frame, as a result screen may.
class AsksForALevel : public Component {
public:
    std::optional<GeneratedLevel> made;
    Engine* currentAfter = nullptr;
    void update() override {
        if (made) return;
        made = makeProvenLevel(12, 8, 20000.0);
        currentAfter = &Engine::current();
    }
};

TEST(HeadlessLevelTest, ALevelAskedForInsideAFrameLeavesTheFrameGoingOn) {
    auto engine = FreshRun::start({.dataDir = ::testing::TempDir() + "headless-level-in-frame"});
    LevelCatalog::Loaded catalog = LevelCatalog::loadAll();
    ASSERT_FALSE(catalog.error);
    FreshRun::openPlayScene(*engine, catalog.levels);
    engine->tick(1.0f / 60.0f);
    const std::shared_ptr<SaveData> record = SaveData::Instance;
    auto& asker = GameObject::create("Asker").addComponent<AsksForALevel>();
    const double before = Time::time();
    engine->tick(1.0f / 60.0f);
    ASSERT_TRUE(asker.made);
    EXPECT_EQ(asker.currentAfter, engine.get());
    EXPECT_EQ(SaveData::Instance, record);
    EXPECT_NEAR(Time::time() - before, 1.0 / 60.0, 1e-6);  // the game's clock, not the proof's
    for (int i = 0; i < 10; ++i) engine->tick(1.0f / 60.0f);
}

}  // namespace
