// The kit's screens through the binary: --scene opens each, a script presses its way from the level
// selection to the kit play scene and on to the next level, Back leaves a screen, a wrong scene name is
// refused, and the level selection drawn in a window shows its frame, open buttons and locks.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <array>

#include "app/FreshRun.h"
#include "content/GameScenes.h"
#include "content/LevelCatalog.h"
#include "e2e/PngFile.h"
#include "e2e/RunBinary.h"
#include "platform/core/Engine.h"
#include "platform/storage/JsonDocument.h"
#include "platform/ui/RectTransform.h"
#include "shell/GDK_LevelSelection.h"
#include "state/SaveData.h"
#include "state/SaveLoadManager.h"

using ::testing::HasSubstr;

namespace {

const std::string kExamples = std::string(WAYMARK_DATA_ROOT) + "/../docs/examples/";

JsonValue dumpOf(const TempDir& dir) {
    return JsonDocument::parse(readFile(dir.path / "d.json")).value();
}

}  // namespace

TEST(KitScreensEndToEndTest, TheExampleScriptGoesFromLevelSelectionThroughPlayToTheNextLevel) {
    TempDir dir;
    RunResult r = runWaymark(
        "--headless --data-dir " + shellQuote(dir.str()) + " --scene LevelSelection --script " +
        shellQuote(kExamples + "kit-screens.json") + " --dump " + shellQuote((dir.path / "d.json").string()));
    ASSERT_EQ(r.status, 0) << r.output;
    JsonValue d = dumpOf(dir);
    EXPECT_EQ(d["scene"]["name"].stringValue(), "GamePlay");
    EXPECT_EQ(d["kit"]["play"]["currentLevel"].intValue(), 2) << "next from the pause";
    EXPECT_EQ(d["kit"]["play"]["screens"].size(), 0u) << "Back closed the new level's briefing";
    EXPECT_EQ(d["gameManager"]["CurrentPlayer"].intValue(), 1);
    EXPECT_EQ(d["gameManager"]["SessionStartScene"].intValue(), 1) << "LoadingScreen, set by next";
    // The unlock list the player selection grew is on disk, verified by the next start.
    RunResult again = runWaymark("--headless --seconds 0.1 --data-dir " + shellQuote(dir.str()));
    EXPECT_EQ(again.status, 0);
    EXPECT_THAT(again.output, ::testing::Not(HasSubstr("Changes Detected")));
}

TEST(KitScreensEndToEndTest, EachKitSceneOpensByNameAndBackLeavesIt) {
    struct Case {
        const char* scene;
        const char* afterBack;
    };
    // The kit play scene opens on its briefing: Back closes it and stays.
    for (Case c : {Case{"LevelSelection", "MainMenu"}, Case{"PlayerSelection", "LevelSelection"},
                   Case{"GamePlay", "GamePlay"}, Case{"MainMenu", "MainMenu"}}) {
        SCOPED_TRACE(c.scene);
        TempDir dir;
        writeFile(dir.path / "back.json",
                  R"({"steps": [{"at": 0.5, "key": "Back"}, {"after": 2, "wait": true}]})");
        RunResult r = runWaymark("--headless --data-dir " + shellQuote(dir.str()) + " --scene " + c.scene +
                                 " --script " + shellQuote((dir.path / "back.json").string()) + " --dump " +
                                 shellQuote((dir.path / "d.json").string()));
        ASSERT_EQ(r.status, 0) << r.output;
        EXPECT_EQ(dumpOf(dir)["scene"]["name"].stringValue(), c.afterBack);
    }
}

TEST(KitScreensEndToEndTest, AWrongSceneIsRefusedWithTheNamesThereAre) {
    struct Case {
        const char* args;
        const char* message;
    };
    for (Case c :
         {Case{
              "--scene Nowhere",
              "--scene: no scene named \"Nowhere\" (there are SplashScreen, LoadingScreen, Level1, MainMenu"},
          Case{"--scene", "--scene needs a scene name"},
          Case{"--scene GamePlay --autoplay", "cannot be used with --scene"},
          Case{"--check-levels --scene GamePlay", "cannot be used with --scene"}}) {
        SCOPED_TRACE(c.args);
        TempDir dir;
        RunResult r = runWaymark("--headless --data-dir " + shellQuote(dir.str()) + " " + c.args);
        EXPECT_EQ(r.status, 2);
        EXPECT_THAT(r.output, HasSubstr(c.message));
    }
}

namespace {

// Seen on the screen (pixels of the 1080 x 1920 reference, origin bottom-left) as the program builds it.
struct LevelSelectionLayout {
    glm::vec2 frameTop;    // the middle of the highlight frame's top bar
    glm::vec2 openFace;    // on an open button's face, beside its number
    glm::vec2 lockedFace;  // on a locked button's face, beside its lock
};

LevelSelectionLayout whereTheLevelSelectionShows(const std::string& dataDir, int chosen, int open,
                                                 int locked) {
    auto catalog = LevelCatalog::loadAll();
    auto run = FreshRun::start({.dataDir = dataDir});
    SaveData::Instance->LevelUnlocked = 7;
    SaveLoadManager::SaveGame();
    SaveData::Instance = std::make_shared<SaveData>();
    GameScenes::registerAll(run->scenes(), catalog.levels);
    run->scenes().loadScene("LevelSelection");
    run->scenes().switchNow();
    run->tick(1.0f / 60.0f);
    findObjectOfType<GDK_LevelSelection>()->SelectLevel(chosen);
    auto middle = [](const char* name, glm::vec2 shift = {}) {
        Rect r = RectTransform::of(*GameObject::find(name)).screenRect();
        return r.min() + r.size() * 0.5f + shift;
    };
    const glm::vec2 beside{-55.0f, 0.0f};
    return {middle("Top"), middle(std::to_string(open).c_str(), beside),
            middle(std::to_string(locked).c_str(), beside)};
}

bool gold(std::array<int, 4> p) {
    return p[0] > 200 && p[1] > 150 && p[2] < 110;
}

}  // namespace

TEST(KitScreensEndToEndTest, TheLevelSelectionIsDrawnWithItsFrameOpenButtonsAndLocks) {
    if (!haveXvfbRun()) GTEST_SKIP() << "xvfb-run is not installed: no virtual display to draw on";
    TempDir dir;
    const std::string picture = dir.str() + "/out.png";
    writeFile(dir.path / "five.json", R"({"steps": [{"at": 0.2, "press": "5"}]})");
    // --level 8: seven levels won, so 1 to 7 are open.
    RunResult run = runWaymark("--data-dir " + shellQuote(dir.str() + "/save") +
                                   " --level 8 --scene LevelSelection --script " +
                                   shellQuote((dir.path / "five.json").string()) + " --screenshot " +
                                   shellQuote(picture) + " --frames 30",
                               kUnderVirtualDisplay);
    ASSERT_EQ(run.status, 0) << run.output;
    auto img = readPng(picture);
    ASSERT_TRUE(img.has_value()) << run.output;
    LevelSelectionLayout at = whereTheLevelSelectionShows(dir.str() + "/layout", 5, 4, 8);
    auto pixel = [&](glm::vec2 p) {
        const float scale = float(img->width) / 1080.0f;
        return img->at(int(p.x * scale), int((1920.0f - p.y) * scale));
    };
    EXPECT_TRUE(gold(pixel(at.frameTop))) << "the gold frame around level 5";
    auto open = pixel(at.openFace), locked = pixel(at.lockedFace);
    EXPECT_GT(open[2], open[0] + 80) << "an open button is blue";
    EXPECT_GT(locked[0], open[0] + 40) << "a locked one is faded";
}
