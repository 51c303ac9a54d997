// The headless harness end to end: input scripts, autoplay and clear refusals of broken files.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "e2e/RunBinary.h"
#include "platform/storage/JsonDocument.h"

using ::testing::HasSubstr;
using Json = JsonValue;

namespace {

// Two cars face each other across the middle, each with its spot far up the board; a hurdle and sand
// lie off to the sides, and a red spot sits beside the blue car's way.
const char* kArena = R"({
  "name": "Arena",
  "vehicles": [
    {"name": "BlueCar", "colour": "blue", "start": [-8, 0], "heading": 90},
    {"name": "RedCar", "colour": "red", "start": [8, 0], "heading": 270}
  ],
  "spots": [
    {"colour": "blue", "position": [-7, 12], "shape": "circle"},
    {"colour": "red", "position": [7, 12], "shape": "square"},
    {"colour": "red", "position": [-4, -8], "shape": "square"}
  ],
  "hurdles": [{"position": [-8, 7], "width": 4, "kind": "fixed"}],
  "sand": [{"center": [8, -8], "size": [4, 4]}],
  "solution": {"strokes": [{"vehicle": "BlueCar", "points": [[-8, 0], [-7, 12]]},
                           {"vehicle": "RedCar", "points": [[8, 0], [7, 12]]}]}
})";

class HarnessTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::filesystem::create_directories(dataRoot.path / "levels");
        for (int n = 1; n <= 30; ++n) {
            char name[16];
            std::snprintf(name, sizeof name, "%02d.json", n);
            writeFile(dataRoot.path / "levels" / name, kArena);
        }
    }

    // Runs the game on the arena with a script and returns the dump.
    Json play(const std::string& scriptJson, double seconds, RunResult* out = nullptr) {
        TempDir save;
        auto script = save.path / "script.json";
        auto dump = save.path / "dump.json";
        writeFile(script, scriptJson);
        RunResult r = runWaymark("--headless --data-dir " + shellQuote(save.str()) + " --script " +
                                     shellQuote(script.string()) + " --seconds " + std::to_string(seconds) +
                                     " --dump " + shellQuote(dump.string()),
                                 env());
        if (out) *out = r;
        EXPECT_EQ(r.status, 0) << r.output;
        return JsonDocument::parse(readFile(dump)).value();
    }

    std::string env() const { return "WAYMARK_DATA_ROOT=" + shellQuote(dataRoot.str()); }

    static std::string stroke(const std::string& points) {
        return R"({"after": 0.1, "stroke": {"world": )" + points + "}}";
    }
    static Json vehicle(const Json& dump, const std::string& name) {
        for (auto& v : dump["play"]["vehicles"].elements()) {
            if (v["name"] == name) return v;
        }
        return {};
    }
    static bool logged(const Json& dump, const std::string& text) {
        for (auto& l : dump["log"].elements()) {
            if (l["text"] == text) return true;
        }
        return false;
    }

    TempDir dataRoot;
};

}  // namespace

TEST_F(HarnessTest, CarsMeetingHeadOnCrashAndGoHome) {
    // Each route runs through where the other car will be.
    std::string script = R"({"steps": [)" + stroke("[[-8, 0.1, 0], [5, 0, 0]]") + "," +
                         stroke("[[8, 0.1, 0], [-5, 0, 0]]") + "]}";
    Json mid = play(script, 1.2);
    EXPECT_EQ(mid["gameManager"]["ResultPending"], true) << mid["play"];
    Json after = play(script, 4.0);
    EXPECT_EQ(after["gameManager"]["ResultPending"], false);
    for (const char* name : {"BlueCar", "RedCar"}) {
        SCOPED_TRACE(name);
        Json v = vehicle(after, name);
        EXPECT_EQ(v["markers"], 0);
        EXPECT_NEAR(v["position"][0].numberValue(), std::string(name) == "BlueCar" ? -8.0 : 8.0, 1e-3);
        EXPECT_NEAR(v["position"][2].numberValue(), 0.0, 1e-3);
    }
}

TEST_F(HarnessTest, TheSameScriptGivesTheSameDumpEveryRun) {
    std::string script = R"({"steps": [)" + stroke("[[-8, 0.1, 0], [5, 0, 0]]") + "," +
                         stroke("[[8, 0.1, 0], [-5, 0, 0]]") + "]}";
    Json a = play(script, 1.5), b = play(script, 1.5);
    a.erase("log");
    b.erase("log");  // the log names the save folder, which differs
    EXPECT_EQ(a.compact(), b.compact());
}

TEST_F(HarnessTest, RouteIntoAHurdleThrowsTheCarBack) {
    Json d = play(R"({"steps": [)" + stroke("[[-8, 0.1, 0], [-8, 0, 5], [-8, 0, 9]]") + "]}", 1.0);
    EXPECT_TRUE(logged(d, "stop!")) << d["log"];
    Json home = play(R"({"steps": [)" + stroke("[[-8, 0.1, 0], [-8, 0, 5], [-8, 0, 9]]") + "]}", 3.0);
    EXPECT_EQ(vehicle(home, "BlueCar")["markers"], 0);
}

TEST_F(HarnessTest, RouteEndingInSandStartsTheRun) {
    // The finger never lifts: the sand ends the drawing and the red car sets off.
    std::string script = R"({"steps": [{"after": 0.1, "down": {"world": [8, 0.1, 0]}},
        {"after": 0.05, "move": {"world": [8, 0, -3]}}, {"after": 0.05, "move": {"world": [8, 0, -5]}},
        {"after": 0.05, "move": {"world": [8, 0, -7]}}, {"after": 0.3, "wait": true}]})";
    Json d = play(script, 0.6);
    Json red = vehicle(d, "RedCar");
    EXPECT_EQ(red["drawing"], false);
    EXPECT_GE(red["markers"].intValue(), 2);
    EXPECT_LT(red["position"][2].numberValue(), -2.0) << "it drove off towards the sand";
}

TEST_F(HarnessTest, ASpotOfAnotherColourDoesNotCount) {
    // The blue car is sent round onto the lower red spot's side and parks beside it.
    Json d = play(R"({"steps": [)" + stroke("[[-8, 0.1, 0], [-8, 0, -4], [-6.3, 0, -8]]") + "]}", 2.0);
    EXPECT_EQ(vehicle(d, "BlueCar")["arrived"], false);
    EXPECT_EQ(d["play"]["planesArrived"], 0);
    EXPECT_EQ(d["play"]["gameComplete"], false);
}

TEST_F(HarnessTest, BrokenLevelFileIsOneLineAndStatusTwo) {
    writeFile(dataRoot.path / "levels" / "07.json",
              R"({"name": "Broken", "vehicles": [{"name": "A", "colour": "teal"}]})");
    TempDir save;
    RunResult r = runWaymark("--headless --data-dir " + shellQuote(save.str()) + " --seconds 1", env());
    EXPECT_EQ(r.status, 2);
    EXPECT_THAT(r.output, HasSubstr("07.json: vehicles[0].colour"));
    EXPECT_EQ(std::count(r.output.begin(), r.output.end(), '\n'), 1) << r.output;
    EXPECT_FALSE(std::filesystem::exists(save.path / "SaveFile.json")) << "nothing was played";
}

TEST_F(HarnessTest, BrokenScriptIsOneLineAndStatusTwo) {
    struct Case {
        const char* name;
        std::string json;
        const char* message;
    };
    auto farPoints = [](int count) {
        std::string points;
        for (int i = 0; i < count; ++i)
            points += i == 0 ? "[-5000, 0, 0]" : i % 2 ? ", [5000, 0, 0]" : ", [-5000, 0, 0]";
        return points;
    };
    const Case cases[] = {
        {"not json", "{", "not valid JSON"},
        {"no steps", "{}", "expected an object with a list \"steps\""},
        {"two actions", R"({"steps": [{"down": [1, 2], "up": [1, 2]}]})",
         "steps[0]: expected exactly one of"},
        {"bad point", R"({"steps": [{"down": "here"}]})", "steps[0].down: expected a point"},
        {"back in time", R"({"steps": [{"at": 2, "wait": true}, {"at": 1, "wait": true}]})", "steps[1].at"},
        {"unknown key", R"({"steps": [{"key": "Home"}]})", "steps[0].key"},
        {"unknown ad", R"({"steps": [{"ad": {"popup": true}}]})",
         "steps[0].ad: expected one of {\"video\": N}"},
        {"two ads in one step", R"({"steps": [{"ad": {"video": 1, "box": 2}}]})",
         "steps[0].ad: expected one of"},
        {"unknown banner", R"({"steps": [{"ad": {"banner": "box"}}]})",
         "steps[0].ad.banner: expected one of"},
        {"video not a number", R"({"steps": [{"ad": {"video": "five"}}]})", "steps[0].ad.video"},
        {"press not a name", R"({"steps": [{"press": 5}]})",
         "steps[0].press: expected the object name of a button"},
        {"press with no name", R"({"steps": [{"press": ""}]})", "steps[0].press: expected the object name"},
        {"nested 100000 deep", R"({"steps": [{"down": )" + std::string(100000, '['),
         "steps[0].down[0][0][0][0][0][0][0][0][0][0][0][0][0]: expected at most 16 levels of nesting"},
        // Counted before it is built: these few points would make tens of millions of events.
        {"stroke too long", R"({"steps": [{"stroke": {"world": [)" + farPoints(2000) + "]}}]}",
         "steps[0]: expected at most 200000 input events in the script, got more"},
        // Each "after" is within a day, but they add up: three days from a few bytes.
        {"lasts for days", R"({"steps": [{"after": 86400, "wait": true}, {"after": 86400, "wait": true}]})",
         "steps[1]: expected the steps to end within 86400 game seconds of the start, got 172800"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir save;
        writeFile(save.path / "s.json", c.json);
        RunResult r = runWaymark("--headless --data-dir " + shellQuote(save.str()) + " --script " +
                                     shellQuote((save.path / "s.json").string()),
                                 env());
        EXPECT_EQ(r.status, 2);
        EXPECT_THAT(r.output, HasSubstr(c.message));
        EXPECT_EQ(std::count(r.output.begin(), r.output.end(), '\n'), 1) << r.output;
    }
    TempDir save;
    RunResult missing = runWaymark("--headless --script /no/such/script.json", env());
    EXPECT_EQ(missing.status, 2);
    EXPECT_THAT(missing.output, HasSubstr("cannot be read"));
}

TEST(AutoplayTest, AllThirtyLevelsAreWonFromAFreshFolderAndTheSaveFollows) {
    TempDir save;
    auto dump = save.path / "dump.json";
    RunResult r = runWaymark("--headless --data-dir " + shellQuote(save.str()) + " --autoplay --dump " +
                             shellQuote(dump.string()));
    ASSERT_EQ(r.status, 0) << r.output;
    int won = 0, coins = 0;
    std::istringstream lines(r.output);
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("level ", 0) != 0) continue;
        EXPECT_THAT(line, HasSubstr(" won ")) << line;
        won += line.find(" won ") != std::string::npos;
        auto at = line.find("coins ");
        if (at != std::string::npos) coins += std::stoi(line.substr(at + 6));
    }
    EXPECT_EQ(won, 30);
    Json file = JsonDocument::parse(readFile(save.path / "SaveFile.json")).value();
    // The last win raised the index past the end and saved it; the scene built after it plays the
    // last level again, held at index 29.
    EXPECT_EQ(file["LevelUnlocked"], 30);
    Json d = JsonDocument::parse(readFile(dump)).value();
    EXPECT_EQ(d["saveData"]["LevelUnlocked"], 29);
    EXPECT_EQ(file["UserCoins"], coins);
    EXPECT_GT(coins, 0);
}

TEST(AutoplayTest, AHeadlessRunAndARunInAWindowPlayTheSameGame) {
    // A headless run makes nothing that is only there to be seen (particles, the result screen's
    // paper): nothing that a dump, a trace or the table show may change for it. Level 1 draws routes
    // with their trails and wins with both confetti.
    if (!haveXvfbRun()) GTEST_SKIP() << "xvfb-run is not installed: no virtual display to draw on";
    struct Run {
        std::vector<std::string> table;
        std::string trace;
        Json dump;
    };
    auto play = [](const std::string& mode, const std::string& env) {
        TempDir dir;
        RunResult r =
            runWaymark(mode + " --data-dir " + shellQuote(dir.str() + "/save") + " --autoplay 1 --trace " +
                           shellQuote(dir.str() + "/t") + " --dump " + shellQuote(dir.str() + "/d.json"),
                       env);
        EXPECT_EQ(r.status, 0) << r.output;
        Run run;
        std::istringstream lines(r.output);
        for (std::string line; std::getline(lines, line);) {
            if (line.rfind("level ", 0) == 0) run.table.push_back(line);
        }
        run.trace = readFile(dir.path / "t");
        run.dump = JsonDocument::parse(readFile(dir.path / "d.json")).value();
        // The log names the run's own folder, the window and the audio device; the layout is in the
        // pixels of each run's own screen.
        run.dump.erase("log");
        run.dump.erase("layout");
        return run;
    };
    const Run headless = play("--headless", "");
    const Run windowed = play("", kUnderVirtualDisplay);
    ASSERT_EQ(headless.table.size(), 1u);
    EXPECT_THAT(headless.table[0], HasSubstr(" won "));
    EXPECT_EQ(windowed.table, headless.table);
    EXPECT_FALSE(headless.trace.empty());
    EXPECT_EQ(windowed.trace, headless.trace);
    EXPECT_EQ(windowed.dump, headless.dump);
}
