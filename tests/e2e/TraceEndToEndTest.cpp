// --trace end to end: each kind of game event gives its line, with the objects and values involved, and
// the same input gives the same bytes.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "e2e/RunBinary.h"
#include "platform/storage/JsonDocument.h"

using ::testing::HasSubstr;

namespace {

// Two cars at the bottom with their spots straight above; a coin and a key on the blue car's way, a
// sand patch between the cars and a hurdle across the middle on the right.
const char* kYard = R"({
  "name": "Yard",
  "vehicles": [
    {"name": "BlueCar", "colour": "blue", "start": [-8, -10], "heading": 0},
    {"name": "RedCar", "colour": "red", "start": [8, -10], "heading": 0}
  ],
  "spots": [
    {"colour": "blue", "position": [-8, 10], "shape": "circle"},
    {"colour": "red", "position": [8, 10], "shape": "square"}
  ],
  "coins": [[-8, -4]],
  "keys": [[-8, 0]],
  "hurdles": [{"position": [3, 4], "width": 4, "kind": "fixed"}],
  "sand": [{"center": [0, -6], "size": [4, 4]}],
  "solution": {"strokes": [{"vehicle": "BlueCar", "points": [[-8, -10], [-8, 10]]},
                           {"vehicle": "RedCar", "points": [[8, -10], [8, 10]]}]}
})";

// Gives one script step that draws through the points after a pause. The points are a JSON array
// of [x, y, z], while the level file gives [x, z]: the blue car's start [-8, -10] becomes [-8,
// 0.1, -10] here.
std::string stroke(double after, const std::string& points) {
    char at[32];
    // %g keeps the number short, 0.5 and 4 where std::to_string would give 0.500000 and 4.000000.
    std::snprintf(at, sizeof at, "%g", after);
    return std::string(R"({"after": )") + at + R"(, "stroke": {"world": )" + points + "}}";
}
// Straight up x = -8 from the blue car's start, so the car passes the coin at z = -4 and the key
// at z = 0 before it reaches its spot at z = 10.
const std::string kBlueToSpot = stroke(0.5, "[[-8, 0.1, -10], [-8, 0, 10]]");

struct Case {
    const char* name;
    bool realLevels;  // the game's own levels; else the yard on every level
    // Steps joined by commas, without brackets; trace() adds the brackets and a last wait.
    std::string steps;
    // Put into the shell command as it is, so it may hold several flags.
    std::string flags;
    // Lines that must be there, each as a part of the line's text.
    std::vector<std::string> lines;
};

// The order matters: the test for equal bytes picks cases 0, 5 and 6 by index, so a case put in
// before them changes what it runs. New cases belong at the end.
const std::vector<Case>& cases() {
    // The strokes fit the yard's layout. The sand case heads for the patch's centre at (0, -6).
    // The hurdle case goes up x = 3 from z = 0 to 8, across the hurdle at z = 4. In the head-on
    // case both cars drive along z = -2, red from x = 8 to -4 and blue from -8 to 4, so they must
    // meet. The list is built once and lives until the program ends, which keeps pointers to its
    // cases valid.
    static const std::vector<Case> kCases = {
        {"drawn to its spot, picking up on the way, then drawn again",
         false,
         kBlueToSpot + "," + stroke(4, "[[-8, 0.1, -10], [-8, 0, -7]]"),
         "",
         {R"("event": "scene.loaded", "scene": "Level1")", R"("event": "route.begun", "vehicle": "BlueCar")",
          R"("event": "route.marker", "vehicle": "BlueCar", "marker": 2, "position": [)",
          R"("event": "route.ended", "vehicle": "BlueCar", "why": "spot")",
          R"("event": "vehicle.started", "vehicle": "BlueCar")",
          R"("event": "coin.picked", "vehicle": "BlueCar", "coin": )",
          R"("event": "key.picked", "vehicle": "BlueCar", "key": )",
          R"("event": "vehicle.arrived", "vehicle": "BlueCar", "spot": "Spot_blue_0", "counted": true)",
          R"("event": "vehicle.departed", "vehicle": "BlueCar", "spot": "Spot_blue_0")",
          R"("event": "coin.takenBack", "vehicle": "BlueCar", "coin": )",
          R"("event": "key.takenBack", "keys": 1, "credited": 1)",
          R"("event": "sound.played", "clip": "CoinCollect")",
          R"("event": "save.written", "file": "SaveFile.json")"}},
        {"ended in sand",
         false,
         stroke(0.5, "[[-8, 0.1, -10], [-8, 0, -6], [0, 0, -6]]"),
         "",
         {R"("event": "route.ended", "vehicle": "BlueCar", "why": "sand")"}},
        {"ended by lifting the finger",
         false,
         stroke(0.5, "[[-8, 0.1, -10], [-8, 0, -7]]"),
         "",
         {R"("event": "route.ended", "vehicle": "BlueCar", "why": "release")",
          R"("event": "vehicle.started", "vehicle": "BlueCar", "markers": )"}},
        {"ended on the other car's start point",
         false,
         stroke(0.5, "[[-8, 0.1, -10], [8, 0.1, -10]]"),
         "",
         {R"("event": "route.ended", "vehicle": "BlueCar", "why": "hand-over")"}},
        {"thrown by a hurdle",
         false,
         stroke(0.5, "[[8, 0.1, -10], [8, 0, -4], [3, 0, 0], [3, 0, 8]]"),
         "",
         {R"("event": "vehicle.thrown", "vehicle": "RedCar", "hurdle": )",
          R"("event": "vehicle.home", "vehicle": "RedCar")", R"("event": "vibration", "count": 1)"}},
        {"two cars head on",
         false,
         stroke(0.5, "[[8, 0.1, -10], [8, 0, -2], [-4, 0, -2]]") + "," +
             stroke(0.1, "[[-8, 0.1, -10], [-8, 0, -2], [4, 0, -2]]"),
         "",
         {R"("event": "vehicle.crashed", "vehicle": )", R"("event": "vehicle.home", "vehicle": "BlueCar")",
          R"("event": "vehicle.home", "vehicle": "RedCar")", R"("event": "vibration", "count": 1)"}},
        {"level 1 won and moved on",
         true,
         stroke(0.5, "[[0, 0.1, -6], [0, 0, 6]]") + R"(, {"after": 4, "press": "nothanksButton"})",
         "--level 1",
         {R"("event": "level.won", "level": )", R"("event": "level.completed", "levelIndex": 0, "coins": 2)",
          R"("event": "panel.shown", "panel": "GameCompletePanel")",
          R"("event": "button.pressed", "button": "nothanksButton")",
          R"("event": "panel.hidden", "panel": "GameCompletePanel")",
          R"("event": "sound.played", "clip": )"}},
        {"a rewarded video watched to the end",
         true,
         R"({"at": 1, "ad": {"video": 5}})",
         "--ads fill=1,fail=0,skip=0",
         {R"("event": "ad.requested", "kind": "rewarded", "reward": 5)", R"("event": "ad.shown", "ad": )",
          R"("event": "ad.finished", "ad": )", R"("watched": true)",
          R"("event": "reward.paid", "reward": 5, "receiver": )"}},
        {"an interstitial",
         true,
         R"({"at": 1, "ad": {"interstitial": true}})",
         "--ads fill=1,fail=0,skip=0",
         {R"("event": "ad.requested", "kind": "interstitial")"}},
    };
    return kCases;
}

// Runs a case in the real program and hands back the trace it wrote. Cases on the yard read their
// levels from a data root that the fixture fills; the others use the game's own levels.
class TraceEndToEndTest : public ::testing::Test {
protected:
    // Runs before each test, as GoogleTest makes a new fixture object for each one. The yard is
    // written under every level number from 01.json to 30.json, so whichever level the game opens
    // or moves on to is the yard.
    void SetUp() override {
        std::filesystem::create_directories(yardRoot.path / "levels");
        for (int n = 1; n <= 30; ++n) {
            char name[16];
            std::snprintf(name, sizeof name, "%02d.json", n);
            writeFile(yardRoot.path / "levels" / name, kYard);
        }
    }

    // The trace of a run of these steps, and the run.
    std::string trace(const Case& c, RunResult* run = nullptr, const std::string& dataDir = "") {
        TempDir work;
        auto script = work.path / "script.json";
        auto traceFile = work.path / "trace.jsonl";
        // The last wait keeps the game running 8 s after the final step, time for cars to arrive,
        // crash or drive home and for their events to be traced.
        writeFile(script, R"({"steps": [)" + c.steps + R"(, {"after": 8, "wait": true}]})");
        // Without a given folder each run gets a new one, so no save from an earlier run can
        // change the coins, keys or level of this one.
        std::string data = dataDir.empty() ? (work.path / "data").string() : dataDir;
        RunResult r =
            runWaymark("--headless --data-dir " + shellQuote(data) + " " + c.flags + " --script " +
                           shellQuote(script.string()) + " --trace " + shellQuote(traceFile.string()),
                       c.realLevels ? "" : "WAYMARK_DATA_ROOT=" + shellQuote(yardRoot.str()));
        if (run) *run = r;
        // The text must be read before the work folder goes out of scope and is deleted with the
        // trace in it.
        return readFile(traceFile);
    }

    // Belongs to the fixture and not to trace(), so the levels stay in place over all the runs of
    // a test.
    TempDir yardRoot;
};

TEST_F(TraceEndToEndTest, EachKindOfEventGivesItsLine) {
    for (const Case& c : cases()) {
        SCOPED_TRACE(c.name);
        RunResult run;
        std::string text = trace(c, &run);
        // A failed run stops the whole test here, so the cases after it are not tried.
        ASSERT_EQ(run.status, 0) << run.output;
        // Each text only has to occur somewhere in the trace; the order of the events is not
        // checked here.
        for (const std::string& line : c.lines) EXPECT_THAT(text, HasSubstr(line));
        // Every line is one JSON object with the frame, the game time and the event first.
        std::size_t start = 0, count = 0;
        // Takes the text apart at its newlines. The last line needs one too, so a trace cut off in
        // the middle of a line fails and is not passed over.
        while (start < text.size()) {
            std::size_t end = text.find('\n', start);
            ASSERT_NE(end, std::string::npos) << "the last line is cut";
            auto line = JsonDocument::parse(text.substr(start, end - start));
            ASSERT_TRUE(line.ok()) << text.substr(start, end - start);
            // front() below must not be called on an empty list.
            ASSERT_FALSE(line.value().members().empty());
            EXPECT_EQ(line.value().members().front().first, "frame");
            EXPECT_TRUE(line.value()["event"].isString());
            start = end + 1;
            ++count;
        }
        // An empty trace would skip the loop and its checks altogether.
        EXPECT_GT(count, 0u);
    }
}

TEST_F(TraceEndToEndTest, TheSameScriptGivesTheSameBytes) {
    // The busiest runs: two cars crashing with coins and keys on the board, and a won level moving on.
    for (const Case* c : {&cases()[0], &cases()[5], &cases()[6]}) {
        SCOPED_TRACE(c->name);
        // The two runs have different work folders, as TempDir counts up its names. Equal bytes
        // therefore also mean that no folder path and no clock time gets into the trace.
        std::string first = trace(*c), second = trace(*c);
        // Two empty traces would be equal too, so this has to be checked separately.
        EXPECT_FALSE(first.empty());
        EXPECT_EQ(first, second);
    }
}

TEST_F(TraceEndToEndTest, ASaveThatCannotBeWrittenIsTracedAsFailed) {
    TempDir work;
    // The data folder would be inside a plain file: nothing can be written there.
    writeFile(work.path / "blocker", "");
    // The expected lines stay empty, since the test checks the text itself; only the steps and the
    // choice of the yard are used by trace().
    Case c{"save refused", false, kBlueToSpot, "", {}};
    RunResult run;
    // A folder cannot be made below a plain file, whatever rights the user has, so this also fails
    // for root, where a write-protected folder would not.
    std::string text = trace(c, &run, (work.path / "blocker" / "data").string());
    // The failed save shows in the exit status, yet the game played on and its trace was still
    // written.
    EXPECT_EQ(run.status, 1) << run.output;
    EXPECT_THAT(text, HasSubstr(R"("event": "save.failed", "file": "SaveFile.json", "reason": )"));
    EXPECT_THAT(text, ::testing::Not(HasSubstr(R"("event": "save.written")")));
}

TEST_F(TraceEndToEndTest, AFileThatCannotBeOpenedIsRefusedBeforeTheGameStarts) {
    TempDir work;
    RunResult r = runWaymark("--headless --data-dir " + shellQuote(work.str()) + " --seconds 1 --trace " +
                             shellQuote((work.path / "no" / "such" / "trace.jsonl").string()));
    // The trace file is opened before the game starts, so a bad path counts as a refused command
    // line, status 2. A dump is written later, and a bad path there gives 1.
    EXPECT_EQ(r.status, 2) << r.output;
    EXPECT_THAT(r.output, HasSubstr("--trace:"));
}

}  // namespace
