// The program's flags: which runs take the launch road, and what the harness tools take and refuse.

#include "app/AppOptions.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace {

using ::testing::HasSubstr;

// Cuts at whitespace with no quoting, so an empty line gives no words at all (the plain launch
// below) and an argument that is empty or holds a space can't be written this way. Tests that need
// exact words pass the vector themselves.
std::vector<std::string> split(const std::string& line) {
    std::istringstream in(line);
    std::vector<std::string> out;
    for (std::string word; in >> word;) out.push_back(word);
    return out;
}

// Which runs open on the splash screen and show the menu, and which go straight into play.
TEST(AppOptionsTest, PlainLaunchesTakeTheRoadAndTheHarnessFlagsGoStraightIntoPlay) {
    // The last three rows repeat flags that go straight into play higher up, now with
    // --from-launch in front: "--level 2" alone gives false, "--from-launch --level 2" gives true.
    // A new flag that opens play directly wants a row of each sort, unless it is refused together
    // with --from-launch.
    struct Case {
        const char* args;
        bool road;
    } cases[] = {
        {"", true},
        {"--headless", true},
        {"--headless --seconds 3 --data-dir /tmp/x --ads off", true},
        {"--stats", true},
        {"--large-text --reduced-motion", true},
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
        // parse returns the error text, or nothing when it accepts the words. Options start fresh
        // for each row because parse writes into them, and a flag left over from one row would
        // change the next answer. A failed ASSERT leaves the whole test, so the rows after it are
        // not tried.
        ASSERT_FALSE(AppOptions::parse(split(c.args), o).has_value());
        EXPECT_EQ(o.launchRoad(), c.road);
    }
}

TEST(AppOptionsTest, FromLaunchRefusesTheRunsThatPlayLevelsByThemselves) {
    // --from-launch stands first in one line and last in the other, so the refusal has to hold
    // whichever flag is read first.
    for (const char* args : {"--from-launch --autoplay", "--check-levels --from-launch"}) {
        SCOPED_TRACE(args);
        AppOptions o;
        auto error = AppOptions::parse(split(args), o);
        // Must come before the text is read: dereferencing an empty optional is undefined, and
        // ASSERT leaves the test where EXPECT would go on to the next line.
        ASSERT_TRUE(error.has_value());
        EXPECT_THAT(*error, ::testing::HasSubstr("--from-launch cannot be used with"));
    }
}

TEST(AppOptionsTest, DumpAtTakesRisingTimesAndTraceAndRecordTakeAFile) {
    AppOptions o;
    auto error = AppOptions::parse(
        {"--dump", "d.json", "--dump-at", "0.25,1,2.5", "--trace", "t.jsonl", "--record", "r.json"}, o);
    // The streamed text is evaluated only when the assertion fails, which is just when there is an
    // error to dereference.
    ASSERT_FALSE(error) << *error;
    // Comparing doubles exactly is sound here because 0.25, 1 and 2.5 have exact binary forms. A
    // time such as 0.1 would rest on both sides rounding alike.
    EXPECT_EQ(o.dumpAt, (std::vector<double>{0.25, 1.0, 2.5}));
    EXPECT_EQ(o.traceFile, "t.jsonl");
    EXPECT_EQ(o.recordFile, "r.json");
}

TEST(AppOptionsTest, DateTakesACalendarDay) {
    // The day is kept as one number, year * 10000 + month * 100 + day: 2027-01-03 gives 20270000 +
    // 100 + 3 = 20270103. This is the form SurvivalRun::setDate takes. 2028-02-29 is there as a
    // leap day, and 2000-01-01 as the earliest day SurvivalRun::validDate accepts.
    const struct {
        const char* text;
        int date;
    } cases[] = {{"2027-01-03", 20270103}, {"2028-02-29", 20280229}, {"2000-01-01", 20000101}};
    for (const auto& c : cases) {
        AppOptions o;
        auto error = AppOptions::parse({"--date", c.text}, o);
        ASSERT_FALSE(error) << *error;
        EXPECT_EQ(o.date, c.date) << c.text;
    }
}

// One refused command line: name only labels the row when it fails, args are the words as parse
// gets them, and message is a part of the error text that must appear, not the whole of it.
struct BadFlags {
    const char* name;
    std::vector<std::string> args;
    const char* message;
};

TEST(AppOptionsTest, LargeTextAndReducedMotionAreForTheRunAndOnlyOnce) {
    AppOptions both;
    ASSERT_FALSE(AppOptions::parse(split("--headless --large-text --reduced-motion"), both).has_value());
    EXPECT_TRUE(both.largeText);
    EXPECT_TRUE(both.reducedMotion);
    // A second object, parsed without the two flags, shows that they are off unless asked for;
    // without it, fields that were always true would pass the checks above.
    AppOptions none;
    ASSERT_FALSE(AppOptions::parse(split("--headless"), none).has_value());
    EXPECT_FALSE(none.largeText);
    EXPECT_FALSE(none.reducedMotion);
    // A repeated switch is an error even though the second one would change nothing.
    for (const char* twice : {"--large-text --large-text", "--reduced-motion --reduced-motion"}) {
        SCOPED_TRACE(twice);
        AppOptions o;
        auto error = AppOptions::parse(split(twice), o);
        ASSERT_TRUE(error);
        EXPECT_THAT(*error, HasSubstr("given twice"));
    }
}

TEST(AppOptionsTest, RefusesWhatCannotWork) {
    // Many rows sit just past a limit or miss one condition. 18446744073709551616 is 2^64, one
    // more than a 64-bit seed can hold; 90000 seconds is past the 86400 of a day; "1,1" shows that
    // times must rise strictly; 2027-02-29 fails because 2027 is no leap year; "+027-01-03" has
    // the right length and dashes but a sign for a digit. Where a flag's value is left out and
    // another flag follows, as in "--trace --headless", the next flag must not be swallowed as the
    // value.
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
        {"a huge number of levels",
         {"--generate", "1000000000", "--out", "o"},
         "--generate: expected a number"},
        {"no levels", {"--generate", "0", "--out", "o"}, "--generate: expected a number"},
        {"levels in words", {"--generate", "many", "--out", "o"}, "--generate: expected a number"},
        {"a negative difficulty",
         {"--generate", "3", "--difficulty", "-2", "--out", "o"},
         "--difficulty: expected"},
        {"a difficulty past the top",
         {"--generate", "3", "--difficulty", "11", "--out", "o"},
         "--difficulty: expected"},
        {"a fractional difficulty",
         {"--generate", "3", "--difficulty", "2.5", "--out", "o"},
         "--difficulty: expected"},
        {"a negative seed", {"--generate", "3", "--seed", "-1", "--out", "o"}, "--seed: expected"},
        {"a seed past 64 bits",
         {"--generate", "3", "--seed", "18446744073709551616", "--out", "o"},
         "--seed: expected"},
        {"no folder for the levels", {"--generate", "3"}, "--generate needs --out DIR"},
        {"a seed without generating", {"--seed", "4"}, "give --generate too"},
        {"generating into a save folder",
         {"--generate", "3", "--out", "o", "--data-dir", "d"},
         "cannot be used with --data-dir"},
        {"a dump of generating",
         {"--generate", "3", "--out", "o", "--dump", "d.json"},
         "cannot be used with --dump"},
        {"a folder check in a save folder",
         {"--check-levels", "levels", "--data-dir", "d"},
         "cannot be used with --data-dir"},
        {"generating and playing",
         {"--generate", "3", "--out", "o", "--autoplay"},
         "cannot be used with --autoplay"},
        {"a level file without its name", {"--level-file", "--headless"}, "--level-file needs a level file"},
        {"a level file for the check",
         {"--level-file", "f.json", "--check-levels"},
         "cannot be used with --check-levels"},
        {"a language not shipped",
         {"--lang", "it"},
         "--lang: expected one of en, es, pt-BR, fr, de, ru, xx-pseudo, got \"it\""},
        {"no language", {"--lang"}, "--lang: expected one of"},
        {"no locale", {"--locale"}, "--locale needs"},
        {"recording the launch road",
         {"--record", "r.json", "--from-launch"},
         "cannot be used with --from-launch"},
        {"a day that is none", {"--date", "2027-02-29"}, "--date: expected a day"},
        {"a month that is none", {"--date", "2027-13-01"}, "--date: expected a day"},
        {"the day in another order", {"--date", "03-01-2027"}, "--date: expected a day"},
        {"no dashes", {"--date", "20270103"}, "--date: expected a day"},
        {"a sign", {"--date", "+027-01-03"}, "--date: expected a day"},
        {"no day", {"--date", "--headless"}, "--date needs a day"},
    };
    for (const BadFlags& c : kBad) {
        SCOPED_TRACE(c.name);
        AppOptions o;
        auto error = AppOptions::parse(c.args, o);
        ASSERT_TRUE(error);
        // Only a part of the message is compared, so the rest of the wording can change freely.
        // Rows that share a message, such as the bad --dump-at times, don't tell which of the
        // rules refused them.
        EXPECT_THAT(*error, HasSubstr(c.message));
    }
}

// The accepted side of the limits refused above: the largest 64-bit seed, 2^64 - 1, and difficulty
// 10, where 11 is turned away.
TEST(AppOptionsTest, GenerateTakesItsNumbersAndTheCheckAFolder) {
    AppOptions o;
    ASSERT_FALSE(AppOptions::parse(
        split("--generate 1000 --seed 18446744073709551615 --difficulty 10 --out levels"), o));
    EXPECT_EQ(o.generate, 1000);
    // The ull suffix is needed because the value does not fit a signed 64-bit integer; the
    // comparison also shows that the seed is not cut short or passed through a double on its way.
    EXPECT_EQ(o.seed, 18446744073709551615ull);
    EXPECT_EQ(o.difficulty, 10);
    EXPECT_EQ(o.outDir, "levels");
    AppOptions check;
    ASSERT_FALSE(AppOptions::parse(split("--check-levels generated --headless"), check));
    EXPECT_TRUE(check.checkLevels);
    EXPECT_EQ(check.checkFolder, "generated");
    EXPECT_TRUE(check.headless);
    // The folder is optional: with another flag right behind it, --check-levels takes no folder
    // and leaves checkFolder empty, and --headless is still read as a flag of its own.
    AppOptions plain;
    ASSERT_FALSE(AppOptions::parse(split("--check-levels --headless"), plain));
    EXPECT_TRUE(plain.checkFolder.empty());
    AppOptions file;
    ASSERT_FALSE(AppOptions::parse(split("--level-file gen-0001.json"), file));
    EXPECT_EQ(file.levelFile, "gen-0001.json");
    // Naming a level file counts as going straight into play, as --level does.
    EXPECT_FALSE(file.launchRoad());
}

}  // namespace
