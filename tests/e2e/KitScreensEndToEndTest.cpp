// The kit's screens through the binary: --scene opens each, a script presses its way from the level
// selection to the kit play scene and on to the next level, Back leaves a screen, and a wrong scene
// name is refused.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "e2e/RunBinary.h"
#include "platform/storage/JsonDocument.h"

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
    for (Case c : {Case{"--scene Nowhere", "--scene: no scene named \"Nowhere\" (there are Level1, MainMenu"},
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
