// The generator's command line: level files made and proven, read back by the folder check and played
// in normal play; hostile numbers and files refused in one line with status 2.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>

#include "e2e/RunBinary.h"

namespace {

using ::testing::HasSubstr;

int lines(const std::string& text) {
    return static_cast<int>(std::count(text.begin(), text.end(), '\n'));
}

TEST(GeneratorEndToEndTest, GeneratedFilesAreProvenAgainAndPlayed) {
    TempDir dir;
    const std::string out = dir.str() + "/levels";
    RunResult made = runWaymark("--generate 4 --seed 90 --difficulty 6 --out " + shellQuote(out));
    ASSERT_EQ(made.status, 0) << made.output;
    EXPECT_THAT(made.output, HasSubstr("gen-0004.json"));
    EXPECT_THAT(made.output, HasSubstr("4 of 4 levels made and proven"));
    // The same command, the same files.
    const std::string first = readFile(out + "/gen-0002.json");
    RunResult again = runWaymark("--generate 4 --seed 90 --difficulty 6 --out " + shellQuote(out));
    ASSERT_EQ(again.status, 0);
    EXPECT_EQ(readFile(out + "/gen-0002.json"), first);

    RunResult checked = runWaymark("--check-levels " + shellQuote(out));
    EXPECT_EQ(checked.status, 0) << checked.output;
    EXPECT_THAT(checked.output, HasSubstr("all 4 levels valid and won"));

    RunResult played =
        runWaymark("--headless --seconds 1 --data-dir " + shellQuote(dir.str() + "/data") + " --level-file " +
                   shellQuote(out + "/gen-0001.json") + " --dump " + shellQuote(dir.str() + "/dump.json"));
    EXPECT_EQ(played.status, 0) << played.output;
    EXPECT_THAT(readFile(dir.str() + "/dump.json"), HasSubstr("gen d06"));
}

// The proof in a world of its own agrees with the whole game's check: the thirty hand-made levels, as a
// folder, are all won by their solutions with the coins and keys they expect.
TEST(GeneratorEndToEndTest, TheHandMadeLevelsAreProvenAsAFolderToo) {
    RunResult r = runWaymark("--check-levels " + shellQuote(std::string(WAYMARK_DATA_ROOT) + "/levels"));
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_THAT(r.output, HasSubstr("all 30 levels valid and won"));
}

TEST(GeneratorEndToEndTest, HostileInputIsOneLineAndStatusTwo) {
    TempDir dir;
    writeFile(dir.path / "broken.json", "{\"name\": \"x\", \"vehicles\": [");
    const struct {
        const char* name;
        std::string args;
        const char* message;
    } kCases[] = {
        {"a huge count", "--generate 99999999999 --out " + dir.str(), "--generate: expected a number"},
        {"a negative difficulty", "--generate 2 --difficulty -3 --out " + dir.str(),
         "--difficulty: expected"},
        {"a seed in words", "--generate 2 --seed lots --out " + dir.str(), "--seed: expected"},
        {"a broken level file", "--headless --level-file " + (dir.path / "broken.json").string(),
         "broken.json"},
        {"a missing folder", "--check-levels " + dir.str() + "/nowhere", "nowhere"},
        {"a folder with no levels", "--check-levels " + dir.str() + "/empty-one", "empty-one"},
    };
    std::filesystem::create_directories(dir.path / "empty-one");
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        RunResult r = runWaymark(c.args);
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(lines(r.output), 1) << r.output;
        EXPECT_THAT(r.output, HasSubstr(c.message));
    }
    // A broken file among good ones is named in the table, and the check is status 2.
    std::filesystem::copy_file(dir.path / "broken.json", dir.path / "empty-one" / "broken.json");
    RunResult r = runWaymark("--check-levels " + dir.str() + "/empty-one");
    EXPECT_EQ(r.status, 2);
    EXPECT_THAT(r.output, HasSubstr("INVALID: broken.json"));
}

}  // namespace
