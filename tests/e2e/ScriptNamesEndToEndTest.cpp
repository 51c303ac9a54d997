// Scripts that name what they aim at (a car, a parking spot by colour, a button), found through the
// camera when the step runs; and snapshots at chosen game times in one run.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>

#include "e2e/RunBinary.h"
#include "platform/storage/JsonDocument.h"

using ::testing::HasSubstr;

namespace {

// The helper wraps script steps in a file, runs the headless game on it and brings back the exit
// status, the final state dump and the event trace. The tests then check two sides of one run: the
// dump tells how the game stood at the end, the trace what happened and in which order. Names are
// looked up only when their step is due, so a wrong one ends a run that has already started. The
// snapshot test calls the program directly, as it needs the files written at chosen times.
struct Played {
    RunResult run;
    JsonValue dump;
    std::string trace;
};

// The steps are JSON objects joined by commas, without the enclosing brackets. The flags go into
// the command line as they are, so a caller that passes its own must also choose the level.
Played play(const std::string& steps, const std::string& flags = "--level 1") {
    TempDir work;
    auto script = work.path / "script.json";
    writeFile(script, R"({"steps": [)" + steps + "]}");
    Played p;
    p.run = runWaymark("--headless --data-dir " + shellQuote((work.path / "data").string()) + " " + flags +
                       " --script " + shellQuote(script.string()) + " --dump " +
                       shellQuote((work.path / "dump.json").string()) + " --trace " +
                       shellQuote((work.path / "trace.jsonl").string()));
    // Both files are read into the result here because the work folder is deleted on return.
    p.dump = JsonDocument::parse(readFile(work.path / "dump.json")).value();
    p.trace = readFile(work.path / "trace.jsonl");
    return p;
}

// "at" counts from the start of the game and "after" from the step before, so the finger goes down
// at 0.5 s and lifts at 0.65 s. The closing wait leaves the car 3 s to drive to its spot.
TEST(ScriptNamesEndToEndTest, ARouteFromTheCarToItsSpotByNameWinsLevelOne) {
    // Down on the car, a move halfway (a marker), up on the blue spot: no coordinate of level 1 written.
    Played p = play(R"({"at": 0.5, "down": {"object": "BlueCar"}},
                       {"after": 0.05, "move": {"world": [0, 0, 0]}},
                       {"after": 0.05, "move": {"spot": "blue"}},
                       {"after": 0.05, "up": {"spot": "blue"}},
                       {"after": 3, "wait": true})");
    ASSERT_EQ(p.run.status, 0) << p.run.output;
    EXPECT_TRUE(p.dump["play"]["gameComplete"].boolValue()) << p.dump["play"].pretty();
    // The route ended because it reached the spot, not because the finger was lifted.
    EXPECT_THAT(p.trace, HasSubstr(R"("why": "spot")"));
}

TEST(ScriptNamesEndToEndTest, AStrokeThroughNamesIsDrawnWhenDueAndTheNextStepWaitsForIt) {
    // The stroke takes about a third of a second to draw; the press "after" it comes once it is drawn.
    Played p = play(
        R"({"at": 0.5, "stroke": {"through": [{"object": "BlueCar"}, {"world": [0, 0, 0]}, {"spot": "blue"}]}},
                       {"after": 0.05, "press": "SettingsButton"},
                       {"after": 3, "wait": true})");
    ASSERT_EQ(p.run.status, 0) << p.run.output;
    EXPECT_TRUE(p.dump["play"]["gameComplete"].boolValue()) << p.dump["play"].pretty();
    // The trace is written in the order of events, so the offsets of the two texts tell which came
    // first.
    auto ended = p.trace.find(R"("why": "spot")"), pressed = p.trace.find(R"("button": "SettingsButton")");
    ASSERT_NE(ended, std::string::npos) << p.trace;
    // Without this check a missing press would pass the comparison below, since npos is greater
    // than any offset.
    ASSERT_NE(pressed, std::string::npos) << p.trace;
    EXPECT_LT(ended, pressed);
}

TEST(ScriptNamesEndToEndTest, AButtonByNameIsTappedWhereItIsOnTheScreen) {
    // Down and up at the button's place go through the touch input, unlike the "press" step used
    // above. They are 0.02 s apart, little more than one frame.
    Played p = play(
        R"({"at": 0.5, "down": {"button": "SettingsButton"}}, {"after": 0.02, "up": {"button": "SettingsButton"}},
                       {"after": 1, "wait": true})");
    ASSERT_EQ(p.run.status, 0) << p.run.output;
    EXPECT_THAT(p.trace, HasSubstr(R"("event": "button.pressed", "button": "SettingsButton")"));
    EXPECT_THAT(p.dump["rewards"]["screens"].compact(), HasSubstr("SettingsPanel"));
}

// The message is matched as part of the output. It starts with the step's index and action, so an
// expected text must change if its step moves or becomes another action.
struct Missing {
    const char* name;
    const char* step;
    const char* message;
};
const Missing kMissing[] = {
    {"no such object", R"({"at": 0.5, "down": {"object": "PurpleCar"}})",
     R"(steps[0].down: no object named "PurpleCar" is in the scene)"},
    {"a hidden panel", R"({"at": 0.5, "down": {"object": "GameCompletePanel"}})",
     R"(steps[0].down: no object named "GameCompletePanel" is shown (it is hidden))"},
    {"not a button", R"({"at": 0.5, "up": {"button": "BlueCar"}})",
     R"(steps[0].up: no button named "BlueCar" is in the scene)"},
    {"no spot of that colour", R"({"at": 0.5, "move": {"spot": "red"}})",
     "steps[0].move: no red parking spot is on the board"},
    {"a stroke through a missing car",
     R"({"at": 0.5, "stroke": {"through": [{"object": "PurpleCar"}, {"spot": "blue"}]}})",
     R"(steps[0].stroke: no object named "PurpleCar" is in the scene)"},
    {"a stroke through the UI",
     R"({"at": 0.5, "stroke": {"through": [{"object": "BlueCar"}, {"object": "RetryButton"}]}})",
     R"(steps[0].stroke: "RetryButton" is on the screen's UI, not on the board)"},
};

TEST(ScriptNamesEndToEndTest, ANameThatIsNotOnTheScreenStopsTheRunNamingIt) {
    for (const Missing& m : kMissing) {
        SCOPED_TRACE(m.name);
        // The added step would keep the game running for another second, so status 2 shows that
        // the bad name stopped the run.
        Played p = play(std::string(m.step) + R"(, {"after": 1, "wait": true})");
        EXPECT_EQ(p.run.status, 2) << p.run.output;
        EXPECT_THAT(p.run.output, HasSubstr(m.message));
    }
}

TEST(ScriptNamesEndToEndTest, DumpAtWritesASnapshotAtEachTimeBesideTheLastOne) {
    TempDir work;
    auto script = work.path / "script.json";
    writeFile(
        script,
        R"({"steps": [{"at": 0.5, "stroke": {"world": [[0, 0.1, -6], [0, 0, 6]]}}, {"at": 4, "wait": true}]})");
    // A snapshot takes the dump's name with the time put before the extension: d.json at 0.25
    // becomes d-0.25.json.
    auto dump = work.path / "d.json";
    RunResult r = runWaymark("--headless --level 1 --data-dir " + shellQuote((work.path / "data").string()) +
                             " --script " + shellQuote(script.string()) + " --dump " +
                             shellQuote(dump.string()) + " --dump-at 0.25,1,2.5");
    ASSERT_EQ(r.status, 0) << r.output;
    struct Snapshot {
        const char* file;
        int frame;
        bool drawn;  // the route has been drawn by then
        bool won;
    };
    // At 60 frames a second, 0.25 s is frame 15, before the stroke at 0.5 s, so there are no
    // markers. At 1 s, frame 60, the route is drawn but the car is still on its way; at 2.5 s,
    // frame 150, it has won and its markers are still there.
    for (Snapshot s : {Snapshot{"d-0.25.json", 15, false, false}, Snapshot{"d-1.json", 60, true, false},
                       Snapshot{"d-2.5.json", 150, true, true}}) {
        SCOPED_TRACE(s.file);
        auto j = JsonDocument::parse(readFile(work.path / s.file));
        ASSERT_TRUE(j.ok()) << s.file;
        EXPECT_EQ(j.value()["frame"].intValue(), s.frame);
        EXPECT_EQ(j.value()["play"]["vehicles"][0]["markers"].intValue() > 0, s.drawn);
        EXPECT_EQ(j.value()["play"]["gameComplete"].boolValue(), s.won);
    }
    // The plain dump is still written when the run ends, besides the snapshots.
    EXPECT_TRUE(std::filesystem::exists(dump));
}

}  // namespace
