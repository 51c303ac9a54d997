// The program's flags: which runs take the launch road, and what the harness tools take and refuse.

#include "app/AppOptions.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace {

using ::testing::HasSubstr;

std::vector<std::string> split(const std::string& line) {
    std::istringstream in(line);
    std::vector<std::string> out;
    for (std::string word; in >> word;) out.push_back(word);
    return out;
}

// Which runs open on the splash screen and show the menu, and which go straight into play.
TEST(AppOptionsTest, PlainLaunchesTakeTheRoadAndTheHarnessFlagsGoStraightIntoPlay) {
    struct Case {
        const char* args;
        bool road;
    } cases[] = {
        {"", true},
        {"--headless", true},
        {"--headless --seconds 3 --data-dir /tmp/x --ads off", true},
        {"--stats", true},
        {"--level 2", false},
        {"--script s.json", false},
        {"--autoplay 1-3", false},
        {"--headless --dump d.json", false},
        {"--screenshot p.png", false},
        {"--open store", false},
        {"--record r.json", false},
        {"--from-launch --level 2", true},
        {"--from-launch --script s.json --dump d.json", true},
        {"--from-launch --screenshot p.png --frames 300", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args);
        AppOptions o;
        ASSERT_FALSE(AppOptions::parse(split(c.args), o).has_value());
        EXPECT_EQ(o.launchRoad(), c.road);
    }
}

TEST(AppOptionsTest, FromLaunchRefusesTheRunsThatPlayLevelsByThemselves) {
    for (const char* args : {"--from-launch --autoplay", "--check-levels --from-launch"}) {
        SCOPED_TRACE(args);
        AppOptions o;
        auto error = AppOptions::parse(split(args), o);
        ASSERT_TRUE(error.has_value());
        EXPECT_THAT(*error, ::testing::HasSubstr("--from-launch cannot be used with"));
    }
}

TEST(AppOptionsTest, DumpAtTakesRisingTimesAndTraceAndRecordTakeAFile) {
    AppOptions o;
    auto error = AppOptions::parse(
        {"--dump", "d.json", "--dump-at", "0.25,1,2.5", "--trace", "t.jsonl", "--record", "r.json"}, o);
    ASSERT_FALSE(error) << *error;
    EXPECT_EQ(o.dumpAt, (std::vector<double>{0.25, 1.0, 2.5}));
    EXPECT_EQ(o.traceFile, "t.jsonl");
    EXPECT_EQ(o.recordFile, "r.json");
}

struct BadFlags {
    const char* name;
    std::vector<std::string> args;
    const char* message;
};

TEST(AppOptionsTest, RefusesWhatCannotWork) {
    const BadFlags kBad[] = {
        {"times going back", {"--dump", "d", "--dump-at", "2,1"}, "--dump-at: expected rising"},
        {"the same time twice", {"--dump", "d", "--dump-at", "1,1"}, "--dump-at: expected rising"},
        {"an empty time", {"--dump", "d", "--dump-at", "1,,2"}, "--dump-at: expected rising"},
        {"a time past a day", {"--dump", "d", "--dump-at", "90000"}, "--dump-at: expected rising"},
        {"a word", {"--dump", "d", "--dump-at", "soon"}, "--dump-at: expected rising"},
        {"no dump to name them after", {"--dump-at", "1"}, "give --dump too"},
        {"trace without a file", {"--trace", "--headless"}, "--trace needs a file name"},
        {"recording headless", {"--record", "r.json", "--headless"}, "cannot be used with --headless"},
        {"recording a script", {"--record", "r.json", "--script", "s.json"}, "cannot be used with --script"},
        {"recording autoplay", {"--record", "r.json", "--autoplay"}, "cannot be used with --autoplay"},
        {"tracing the level check", {"--check-levels", "--trace", "t"}, "cannot be used with --trace"},
        {"a language not shipped",
         {"--lang", "it"},
         "--lang: expected one of en, es, pt-BR, fr, de, ru, xx-pseudo, got \"it\""},
        {"no language", {"--lang"}, "--lang: expected one of"},
        {"no locale", {"--locale"}, "--locale needs"},
        {"recording the launch road",
         {"--record", "r.json", "--from-launch"},
         "cannot be used with --from-launch"},
    };
    for (const BadFlags& c : kBad) {
        SCOPED_TRACE(c.name);
        AppOptions o;
        auto error = AppOptions::parse(c.args, o);
        ASSERT_TRUE(error);
        EXPECT_THAT(*error, HasSubstr(c.message));
    }
}

}  // namespace
