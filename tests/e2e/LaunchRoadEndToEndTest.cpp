// The road from launch through the binary: a plain launch opens on the splash screen and reaches the
// menu through the loading screen; the harness's flags go straight into play; and a player's evening,
// scripted from launch, ends by the exit panel with status 0 and the save whole on disk.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "e2e/RunBinary.h"
#include "platform/storage/JsonDocument.h"

using ::testing::ElementsAreArray;
using ::testing::HasSubstr;
using ::testing::Not;

namespace {

std::vector<std::string> strings(const JsonValue& list) {
    std::vector<std::string> out;
    for (std::size_t i = 0; i < list.size(); ++i) out.push_back(list[i].stringValue());
    return out;
}

std::string example(const char* name) {
    return (std::filesystem::path(WAYMARK_DATA_ROOT).parent_path() / "docs" / "examples" / name).string();
}

TEST(LaunchRoadEndToEndTest, PlainLaunchGoesThroughTheSplashAndLoadingScreensToTheMenu) {
    struct Case {
        const char* name;
        std::string flags;
        std::vector<std::string> scenes;
        std::vector<std::string> panels;
    } cases[] = {
        {"plain launch",
         "--from-launch --seconds 9",
         {"SplashScreen", "LoadingScreen", "Level1"},
         {"MainMenuPanel", "GDPRScreen"}},
        {"halfway", "--from-launch --seconds 5", {"SplashScreen", "LoadingScreen"}, {}},
        {"a level", "--level 3 --seconds 1", {"Level1"}, {"GamePlayPanel"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        RunResult r =
            runWaymark("--headless --ads off --data-dir " + shellQuote((dir.path / "save").string()) + " " +
                       c.flags + " --dump " + shellQuote((dir.path / "dump.json").string()));
        ASSERT_EQ(r.status, 0) << r.output;
        JsonValue dump = JsonDocument::parse(readFile(dir.path / "dump.json")).value();
        EXPECT_THAT(strings(dump["menu"]["scenesBuilt"]), ElementsAreArray(c.scenes));
        EXPECT_THAT(strings(dump["menu"]["panels"]), ElementsAreArray(c.panels));
    }
}

// Splash, loading, menu, consent, play, draw, win, result, next, draw, win, home, settings, Back that
// closes them, Back to the exit panel, exit.
TEST(LaunchRoadEndToEndTest, AnEveningFromLaunchToTheExitPanelEndsWellWithTheSaveWhole) {
    TempDir dir;
    const std::string save = (dir.path / "save").string();
    RunResult r = runWaymark("--headless --ads off --from-launch --data-dir " + shellQuote(save) +
                             " --script " + shellQuote(example("launch-road.json")) + " --dump " +
                             shellQuote((dir.path / "dump.json").string()));
    ASSERT_EQ(r.status, 0) << r.output;
    JsonValue dump = JsonDocument::parse(readFile(dir.path / "dump.json")).value();
    EXPECT_THAT(strings(dump["menu"]["scenesBuilt"]),
                ElementsAreArray({"SplashScreen", "LoadingScreen", "Level1", "Level1", "Level1"}));
    EXPECT_THAT(strings(dump["menu"]["panels"]), ElementsAreArray({"MainMenuPanel", "ExitScreen"}));
    EXPECT_LT(dump["gameSeconds"].numberValue(), 40.0) << "the exit ended the run, not a timer";

    // Two levels won, the second left by home: the index raised twice, the coins of both, on disk.
    JsonValue onDisk = JsonDocument::parse(readFile(dir.path / "save" / "SaveFile.json")).value();
    EXPECT_EQ(onDisk["LevelUnlocked"], 2);
    EXPECT_EQ(onDisk["UserCoins"], 4);
    EXPECT_EQ(onDisk["UserCoins"], dump["saveData"]["UserCoins"]);
    RunResult next = runWaymark("--headless --data-dir " + shellQuote(save) + " --level 1 --seconds 0.1");
    EXPECT_THAT(next.output, HasSubstr("Loading Game : Successful"));
    EXPECT_THAT(next.output, Not(HasSubstr("Changes Detected")));
    EXPECT_TRUE(std::filesystem::exists(dir.path / "save" / "prefs.json")) << "the consent answer is kept";
    EXPECT_THAT(readFile(dir.path / "save" / "prefs.json"), HasSubstr("\"UserConsent\""));
}

}  // namespace
