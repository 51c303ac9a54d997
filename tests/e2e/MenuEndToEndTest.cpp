// The menu's promises through the binary, on scripts a player's fingers could play: a reset that takes
// whole (the next win saves the default record plus that win), a volume kept across a restart, and Back
// on each screen closing that screen, the exit panel only where nothing else is open.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/FreshRun.h"
#include "e2e/RunBinary.h"
#include "platform/storage/JsonDocument.h"
#include "state/SaveData.h"
#include "state/SaveLoadManager.h"

using ::testing::Contains;
using ::testing::Not;

namespace {

std::string example(const char* name) {
    return (std::filesystem::path(WAYMARK_DATA_ROOT).parent_path() / "docs" / "examples" / name).string();
}

std::vector<std::string> strings(const JsonValue& list) {
    std::vector<std::string> out;
    for (std::size_t i = 0; i < list.size(); ++i) out.push_back(list[i].stringValue());
    return out;
}

// What the player sees in the text of that object, from the dump's visible texts.
std::string shownText(const JsonValue& dump, const std::string& object) {
    const JsonValue& texts = dump["visible"]["texts"];
    for (std::size_t i = 0; i < texts.size(); ++i) {
        if (texts[i]["object"].stringValue() == object) return texts[i]["text"].stringValue();
    }
    return "(not shown)";
}

// An earlier run's progress in the save folder, written as the game writes it.
void leaveProgress(const std::filesystem::path& save, const std::function<void(SaveData&)>& change) {
    auto run = FreshRun::start({.dataDir = save.string()});
    change(*SaveData::Instance);
    SaveLoadManager::SaveGame();
    SaveLoadManager::FinishSaving();
}

struct Played {
    RunResult result;
    JsonValue dump;
};

Played play(const TempDir& dir, const std::string& flags) {
    Played r;
    r.result = runWaymark("--headless --ads off --data-dir " + shellQuote((dir.path / "save").string()) +
                          " " + flags + " --dump " + shellQuote((dir.path / "dump.json").string()));
    if (std::filesystem::exists(dir.path / "dump.json"))
        r.dump = JsonDocument::parse(readFile(dir.path / "dump.json")).value();
    return r;
}

Played playScript(const TempDir& dir, const std::string& steps) {
    writeFile(dir.path / "script.json", "{\"steps\": [" + steps + "]}");
    return play(dir, "--script " + shellQuote((dir.path / "script.json").string()));
}

}  // namespace

// A player well on (level 4, 1013 coins, the bar a third full, keys, a second vehicle, both switches
// off) resets, wins level 1 and goes on: the file holds the default record and that one win.
TEST(MenuEndToEndTest, ResetThenAWinSavesTheDefaultRecordPlusThatWinOnly) {
    TempDir dir;
    leaveProgress(dir.path / "save", [](SaveData& s) {
        s.LevelUnlocked = 3;
        s.UserCoins = 1013;
        s.userCarPercentage = 0.33f;
        s.userKeys = 2;
        s.isPlayerUnlocked[1] = true;
        s.selectedcar = 1;
        s.sound = false;
        s.vibration = false;
    });
    Played r = play(dir, "--script " + shellQuote(example("reset-then-win.json")));
    ASSERT_EQ(r.result.status, 0) << r.result.output;
    JsonValue save = JsonDocument::parse(readFile(dir.path / "save" / "SaveFile.json")).value();
    EXPECT_EQ(save["LevelUnlocked"], 1) << "level 1 won, then next";
    EXPECT_EQ(save["UserCoins"], 2) << "level 1's two coins";
    EXPECT_NEAR(save["userCarPercentage"].numberValue(), 0.11, 1e-6);
    EXPECT_EQ(save["userKeys"], 0);
    EXPECT_EQ(save["selectedcar"], 0);
    EXPECT_FALSE(save["isPlayerUnlocked"][1].boolValue());
    EXPECT_TRUE(save["sound"].boolValue());
    EXPECT_TRUE(save["vibration"].boolValue());
    EXPECT_EQ(shownText(r.dump, "CoinBalance"), "2");
    EXPECT_EQ(shownText(r.dump, "LevelNumber"), "2");
}

// The volume chosen in one run is the next run's: the slider shows it and the preference holds it. A
// stored value that is not a percent is full volume.
TEST(MenuEndToEndTest, TheChosenVolumeIsKeptAcrossARestart) {
    struct Case {
        const char* name;
        std::optional<std::string> prefs;  // prefs.json as left before the second run, else the first run's
        double volume;
    } cases[] = {
        {"half, chosen in the first run", std::nullopt, 0.5},
        {"out of range", R"({"Volume": 400})", 1.0},
        {"not a number", R"({"Volume": "loud"})", 1.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        Played first = play(dir, "--script " + shellQuote(example("volume-half.json")));
        ASSERT_EQ(first.result.status, 0) << first.result.output;
        EXPECT_EQ(first.dump["visible"]["prefs"]["Volume"], 50);
        if (c.prefs) writeFile(dir.path / "save" / "prefs.json", *c.prefs);
        Played second = play(dir, "--seconds 1");
        ASSERT_EQ(second.result.status, 0) << second.result.output;
        EXPECT_DOUBLE_EQ(second.dump["menu"]["volume"].numberValue(), c.volume);
    }
}

// The language button moves to the next language at each press, the screen follows at once, and the
// next run opens in the language chosen, over the system's; --lang is over both.
TEST(MenuEndToEndTest, TheLanguageChosenInTheSettingsIsTheNextRunsOverTheSystems) {
    TempDir dir;
    Played first = playScript(dir, R"({"at": 0.5, "press": "SettingsButton"},
                                     {"after": 1.0, "press": "LanguageButton"},
                                     {"after": 0.5, "press": "LanguageButton"},
                                     {"after": 0.5, "wait": true})");
    ASSERT_EQ(first.result.status, 0) << first.result.output;
    EXPECT_EQ(first.dump["visible"]["prefs"]["Language"], 2);
    EXPECT_EQ(shownText(first.dump, "LanguageCaption"), "IDIOMA");
    EXPECT_EQ(shownText(first.dump, "VolumeCaption"), "VOLUME");
    EXPECT_EQ(shownText(first.dump, "SoundButtonCaption"), "SOM");

    Played second = play(dir, "--locale de-DE --seconds 1");
    ASSERT_EQ(second.result.status, 0) << second.result.output;
    EXPECT_EQ(shownText(second.dump, "CarProgressCaption"), "CARRO NOVO");
    Played flagged = play(dir, "--locale de-DE --lang ru --seconds 1");
    EXPECT_EQ(shownText(flagged.dump, "CarProgressCaption"), "НОВАЯ МАШИНА");
    // A fresh player's system language, and English where the system names none.
    TempDir fresh;
    EXPECT_EQ(shownText(play(fresh, "--locale fr-CA,en --seconds 1").dump, "CarProgressCaption"),
              "NOUVELLE VOITURE");
    TempDir plain;
    EXPECT_EQ(shownText(play(plain, "--locale C --seconds 1").dump, "CarProgressCaption"), "NEW CAR");
}

// Back on each screen of the play scene, pressed as the phone's back key.
TEST(MenuEndToEndTest, BackClosesEachScreenAndOpensTheExitPanelOnlyWhereNothingIsOpen) {
    const std::string kWinLevel1 =
        R"({"after": 0.3, "stroke": {"through": [{"object": "BlueCar"}, {"spot": "blue"}]}}, {"after": 8.0, "wait": true})";
    const std::string kBack = R"({"after": 0.5, "key": "Back"}, {"after": 1.0, "wait": true})";
    struct Case {
        const char* name;
        std::function<void(SaveData&)> progress;  // left by an earlier run, if any
        std::string steps;                        // then Back
        std::vector<std::string> open;            // screens and panels open at the end
        std::vector<std::string> closed;          // and not
    };
    const std::vector<Case> cases = {
        {"nothing open", {}, R"({"at": 0.5, "wait": true})", {"ExitScreen"}, {}},
        {"the exit panel: STAY", {}, R"({"at": 0.5, "key": "Back"})", {}, {"ExitScreen"}},
        {"settings", {}, R"({"at": 0.5, "press": "SettingsButton"})", {}, {"SettingsPanel", "ExitScreen"}},
        {"vehicles", {}, R"({"at": 0.5, "press": "CarSelectionButton"})", {}, {"carSelection", "ExitScreen"}},
        {"too few coins over the vehicles",
         {},
         R"({"at": 0.5, "press": "CarSelectionButton"}, {"after": 0.5, "press": "BuyVehicleButton"})",
         {"carSelection"},
         {"ErrorMessage", "ExitScreen"}},
        {"key chests",
         [](SaveData& s) { s.userKeys = 3; },
         R"({"at": 0.5, "wait": true})",
         {},
         {"NewEnvironmentGiftScreen", "ExitScreen"}},
        {"the unlock offer over the result screen",
         [](SaveData& s) { s.userCarPercentage = 0.9f; },
         kWinLevel1,
         {"GameCompletePanel"},
         {"PercentageBasedRewardPanel", "ExitScreen"}},
        {"the result screen", {}, kWinLevel1, {"GameCompletePanel", "ExitScreen"}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        if (c.progress) leaveProgress(dir.path / "save", c.progress);
        Played r = playScript(dir, c.steps + ", " + kBack);
        ASSERT_EQ(r.result.status, 0) << r.result.output;
        std::vector<std::string> open = strings(r.dump["menu"]["panels"]);
        for (const std::string& s : strings(r.dump["rewards"]["screens"])) open.push_back(s);
        for (const std::string& s : c.open) EXPECT_THAT(open, Contains(s));
        for (const std::string& s : c.closed) EXPECT_THAT(open, Not(Contains(s)));
    }
}

// The example script: Back on the settings, the vehicles' message, the vehicles, then the exit panel
// and STAY: the play view is all that is left, and the run goes on.
TEST(MenuEndToEndTest, TheBackKeyExampleClosesEveryScreenItOpened) {
    TempDir dir;
    Played r = play(dir, "--script " + shellQuote(example("back-key.json")));
    ASSERT_EQ(r.result.status, 0) << r.result.output;
    EXPECT_EQ(strings(r.dump["menu"]["panels"]), std::vector<std::string>{"GamePlayPanel"});
    EXPECT_EQ(r.dump["rewards"]["screens"].size(), 0u);
}
