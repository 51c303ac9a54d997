// The screens between two levels, played through the binary by input scripts that draw each level's
// reference solution and press the result screen's buttons by name, as a player would: the surprise
// box after index 5, the key chests when the third key is held, the unlock offer after nine wins.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sstream>

#include "app/FreshRun.h"
#include "content/LevelBuilder.h"
#include "content/LevelCatalog.h"
#include "e2e/RunBinary.h"
#include "platform/storage/JsonDocument.h"
#include "state/SaveData.h"
#include "state/SaveLoadManager.h"

using ::testing::Contains;
using ::testing::HasSubstr;

namespace {

// Writes steps of an input script, each after the one before.
class ScriptWriter {
public:
    void stroke(const RouteSpec& route) {
        std::ostringstream s;
        s << R"({"after": 0.05, "stroke": {"world": [)";
        for (std::size_t i = 0; i < route.points.size(); ++i) {
            glm::vec3 p = route.points[i];
            if (i == 0) p.y = LevelBuilder::kPadHeight;
            s << (i ? ", " : "") << "[" << p.x << ", " << p.y << ", " << p.z << "]";
        }
        s << "]}}";
        steps_.push_back(s.str());
    }
    void press(const std::string& name, double after) {
        steps_.push_back(R"({"after": )" + std::to_string(after) + R"(, "press": ")" + name + "\"}");
    }
    void wait(double after) {
        steps_.push_back(R"({"after": )" + std::to_string(after) + R"(, "wait": true})");
    }
    std::string json() const {
        std::string out = "{\"steps\": [\n";
        for (std::size_t i = 0; i < steps_.size(); ++i) out += (i ? ",\n" : "") + steps_[i];
        return out + "\n]}\n";
    }

private:
    std::vector<std::string> steps_;
};

// Levels 1 to `levels` won from a fresh folder, going on with next after each; the result screen of
// the last stays. Keys: levels 2, 4 and 6 each give one, so the chest screen greets level 7: its three
// chests are opened (a screen closed with keys left would come back at every level).
std::string playLevels(int levels) {
    auto catalog = LevelCatalog::loadAll();
    ScriptWriter w;
    w.wait(0.5);
    for (int n = 1; n <= levels; ++n) {
        if (n == 7) {
            for (int c = 0; c < 3; ++c) w.press("Chest" + std::to_string(c), 0.3);
            w.press("ChestsNoThanksButton", 0.3);
            w.wait(0.7);
        }
        for (const RouteSpec& r : catalog.levels[static_cast<std::size_t>(n - 1)].solution) w.stroke(r);
        if (n == levels) break;
        // Won well within the wait; the surprise box of index 5 first, then next.
        if (n == 6) w.press("SurpriseNoThanksButton", 8.0);
        w.press("nothanksButton", n == 6 ? 0.2 : 8.0);
        w.wait(1.0);  // the fader covers, loads, uncovers
    }
    w.wait(8.0);
    return w.json();
}

struct Played {
    RunResult run;
    JsonValue dump;
    JsonValue saveFile;
};

Played play(const TempDir& dir, const std::string& script) {
    writeFile(dir.path / "script.json", script);
    Played p;
    p.run = runWaymark("--headless --ads off --data-dir " + shellQuote((dir.path / "save").string()) +
                       " --script " + shellQuote((dir.path / "script.json").string()) + " --dump " +
                       shellQuote((dir.path / "dump.json").string()));
    p.dump = JsonDocument::parse(readFile(dir.path / "dump.json")).value();
    p.saveFile = JsonDocument::parse(readFile(dir.path / "save" / "SaveFile.json")).value();
    return p;
}

std::vector<std::string> screens(const JsonValue& dump) {
    std::vector<std::string> out;
    for (std::size_t i = 0; i < dump["rewards"]["screens"].size(); ++i)
        out.push_back(dump["rewards"]["screens"][i].stringValue());
    return out;
}

}  // namespace

TEST(RewardScreensEndToEndTest, WinningIndexFiveOpensTheSurpriseBoxOverTheResultScreen) {
    TempDir dir;
    Played p = play(dir, playLevels(6));
    ASSERT_EQ(p.run.status, 0) << p.run.output;
    EXPECT_EQ(p.dump["saveData"]["LevelUnlocked"], 6) << "on index 5's result screen the win is kept already";
    EXPECT_THAT(screens(p.dump), Contains("GameCompletePanel"));
    EXPECT_THAT(screens(p.dump), Contains("surpriseBoxPanel"));
}

TEST(RewardScreensEndToEndTest, ThreeKeysOpenTheChestScreenAndTheCoinsOfAllThreeChestsLandInTheSaveFile) {
    TempDir dir;
    Played p = play(dir, playLevels(7));
    ASSERT_EQ(p.run.status, 0) << p.run.output;
    EXPECT_EQ(p.saveFile["userKeys"], 0);
    EXPECT_EQ(p.saveFile["UserCoins"], p.dump["saveData"]["UserCoins"]);
    // Levels 1 to 7 give 2 + 2 + 3 + 2 + 4 + 2 + 3 coins (as autoplay prints them); the chests 20 to 299
    // each.
    int chests = static_cast<int>(p.saveFile["UserCoins"].intValue()) - 18;
    EXPECT_GE(chests, 60);
    EXPECT_LE(chests, 897);
}

TEST(RewardScreensEndToEndTest, NineWinsOpenTheVehicleUnlockOffer) {
    TempDir dir;
    Played p = play(dir, playLevels(9));
    ASSERT_EQ(p.run.status, 0) << p.run.output;
    EXPECT_EQ(p.dump["saveData"]["LevelUnlocked"], 9) << "on index 8's result screen the win is kept already";
    EXPECT_THAT(screens(p.dump), Contains("PercentageBasedRewardPanel"));
    EXPECT_EQ(p.saveFile["userCarPercentage"].numberValue(), 0.0)
        << "the bar starts over once the offer opens";
    EXPECT_FALSE(p.dump["rewards"]["offeredVehicle"].isNull());
}

TEST(RewardScreensEndToEndTest, PressingAButtonThatIsNotOnTheScreenIsAnErrorNamingIt) {
    for (const char* name : {"NoSuchButton", "nothanksButton"}) {  // unknown; hidden until a win
        SCOPED_TRACE(name);
        TempDir dir;
        writeFile(dir.path / "press.json",
                  std::string(R"({"steps": [{"at": 1.0, "press": ")") + name + "\"}]}");
        RunResult r = runWaymark("--headless --data-dir " + shellQuote((dir.path / "save").string()) +
                                 " --script " + shellQuote((dir.path / "press.json").string()));
        EXPECT_EQ(r.status, 2);
        EXPECT_THAT(r.output, HasSubstr(std::string("steps[0].press: no button named \"") + name + "\""));
        EXPECT_THAT(r.output, HasSubstr("press.json"));
    }
}

TEST(RewardScreensEndToEndTest, AVehicleBoughtAndSelectedIsInTheSaveFileAndOnTheBoard) {
    TempDir dir;
    {
        // An earlier run left 600 coins.
        auto run = FreshRun::start({.dataDir = (dir.path / "save").string()});
        SaveData::Instance->UserCoins = 600;
        SaveLoadManager::SaveGame();
    }
    ScriptWriter w;
    w.wait(0.5);
    w.press("CarSelectionButton", 0.1);
    w.press("BuyVehicleButton", 0.3);
    w.press("Car1", 2.0);  // the locks have flashed
    w.press("CarSelectionCloseButton", 0.3);
    w.wait(0.5);
    Played p = play(dir, w.json());
    ASSERT_EQ(p.run.status, 0) << p.run.output;
    EXPECT_EQ(p.saveFile["UserCoins"], 100);
    EXPECT_EQ(p.saveFile["selectedcar"], 1);
    EXPECT_TRUE(p.saveFile["isPlayerUnlocked"][1].boolValue());
    EXPECT_FALSE(p.saveFile["isPlayerUnlocked"][2].boolValue());
    const JsonValue& rewards = p.dump["rewards"];
    EXPECT_EQ(rewards["selectedVehicle"], 1);
    EXPECT_TRUE(rewards["unlockedVehicles"][1].boolValue());
    EXPECT_THAT(screens(p.dump), ::testing::Not(Contains("carSelection")));
    ASSERT_GT(rewards["vehicleModels"].size(), 0u);
    for (std::size_t i = 0; i < rewards["vehicleModels"].size(); ++i)
        EXPECT_EQ(rewards["vehicleModels"][i], 1);
}
