// Large text and reduced motion through the binary: the switches as prefs.json keeps them (a broken value
// is off), the command-line flags for one run that store nothing, and a run with reduced motion that
// plays, pays and saves exactly as one with motion.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "e2e/RunBinary.h"
#include "platform/storage/JsonDocument.h"

namespace {

// Runs the built program headless and judges it by the files it leaves behind. play() gives each
// named run its own data folder, dump and trace under one temporary directory and loads them into
// a PlayedRun, which the tests inspect or compare. The stored-switch test has to put prefs.json in
// place before the launch, so it calls runWaymark directly.
std::string example(const std::string& name) {
    return (std::filesystem::path(WAYMARK_DATA_ROOT).parent_path() / "docs" / "examples" / name).string();
}

struct PlayedRun {
    JsonValue dump;
    std::string trace, save, output;
};

// The name must be new within dir: a second run under the same name would start from the first
// one's data folder and write to the same dump and trace paths. Flags go into the command line as
// they are, so callers quote any path in them.
PlayedRun play(const TempDir& dir, const std::string& name, const std::string& flags) {
    const std::filesystem::path data = dir.path / name;
    std::filesystem::create_directories(data);
    const std::string dump = (dir.path / (name + ".dump.json")).string();
    const std::string trace = (dir.path / (name + ".trace.jsonl")).string();
    RunResult r = runWaymark("--headless --data-dir " + shellQuote(data.string()) + " " + flags + " --dump " +
                             shellQuote(dump) + " --trace " + shellQuote(trace));
    // ASSERT_EQ needs a void function, so a failed run is only recorded here and the reads below
    // still go ahead.
    EXPECT_EQ(r.status, 0) << r.output;
    PlayedRun out;
    out.dump = JsonDocument::parse(readFile(dump)).value();
    out.trace = readFile(trace);
    // A run need not save; a missing file becomes an empty string, so two runs that both saved
    // nothing compare equal.
    out.save = std::filesystem::exists(data / "SaveFile.json") ? readFile(data / "SaveFile.json") : "";
    out.output = r.output;
    return out;
}

}  // namespace

TEST(AccessEndToEnd, TheStoredSwitchesAreReadWithTheCheckedReaderAndABrokenValueIsOff) {
    struct Case {
        const char* name;
        const char* prefs;
        bool largeText, reducedMotion;
    };
    // Only the number 1 turns a switch on. Each key is judged alone: in the last row 1.5 leaves
    // large text off at scale 1.0, while 1 still turns reduced motion on.
    const Case cases[] = {
        {"nothing stored", R"({})", false, false},
        {"both on", R"({"LargeText": 1, "ReducedMotion": 1})", true, true},
        {"both off", R"({"LargeText": 0, "ReducedMotion": 0})", false, false},
        {"a number that is no switch", R"({"LargeText": 2, "ReducedMotion": -1})", false, false},
        {"not a number", R"({"LargeText": "yes", "ReducedMotion": true})", false, false},
        {"one broken, one on", R"({"LargeText": 1.5, "ReducedMotion": 1})", false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh folder for each case keeps one row's prefs out of the next.
        TempDir dir;
        std::filesystem::create_directories(dir.path / "save");
        writeFile(dir.path / "save" / "prefs.json", c.prefs);
        RunResult r = runWaymark("--headless --seconds 0.5 --level 1 --data-dir " +
                                 shellQuote((dir.path / "save").string()) + " --dump " +
                                 shellQuote((dir.path / "dump.json").string()));
        ASSERT_EQ(r.status, 0) << r.output;
        const JsonValue dump = JsonDocument::parse(readFile(dir.path / "dump.json")).value();
        EXPECT_EQ(dump["access"]["largeText"].boolValue(), c.largeText);
        EXPECT_EQ(dump["access"]["reducedMotion"].boolValue(), c.reducedMotion);
        EXPECT_DOUBLE_EQ(dump["access"]["textScale"].numberValue(), c.largeText ? 1.3 : 1.0);
    }
}

TEST(AccessEndToEnd, TheFlagsHoldForTheRunAndStoreNothing) {
    TempDir dir;
    const PlayedRun run = play(dir, "flags", "--seconds 0.5 --level 1 --large-text --reduced-motion");
    EXPECT_TRUE(run.dump["access"]["largeText"].boolValue());
    EXPECT_TRUE(run.dump["access"]["reducedMotion"].boolValue());
    const JsonValue& prefs = run.dump["visible"]["prefs"];
    // The key must be absent; a stored 0 would fail too.
    EXPECT_EQ(prefs.find("LargeText"), nullptr);
    EXPECT_EQ(prefs.find("ReducedMotion"), nullptr);
}

TEST(AccessEndToEnd, WithReducedMotionTheGamePlaysPaysAndSavesTheSame) {
    struct Case {
        const char* name;
        const char* flags;
    };
    const Case cases[] = {
        {"result-screen.json", "--level 1"},
        {"launch-road.json", "--ads off --from-launch"},
        {"reset-then-win.json", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const std::string flags = std::string(c.flags) + " --script " + shellQuote(example(c.name));
        PlayedRun moving = play(dir, "moving", flags);
        PlayedRun still = play(dir, "still", flags + " --reduced-motion");
        // Two empty traces would match and prove nothing.
        ASSERT_FALSE(moving.trace.empty());
        EXPECT_EQ(still.trace, moving.trace);
        EXPECT_EQ(still.save, moving.save);
        EXPECT_TRUE(still.dump["access"]["reducedMotion"].boolValue());
        // The access section is left out because the switch itself must differ there.
        for (const char* key :
             {"frame", "saveData", "gameManager", "play", "ads", "rewards", "menu", "visible"})
            EXPECT_EQ(still.dump[key].pretty(), moving.dump[key].pretty()) << key;
    }
}
