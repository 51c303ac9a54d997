// Files named on the command line that are no regular file: a FIFO nobody writes or reads would hold a
// plain open() for ever, before the game starts or as it ends. Each run here is bounded, so a hang shows
// as a failure (the kill's status) and not as a stuck test.

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "e2e/RunBinary.h"

using ::testing::HasSubstr;

namespace {

TEST(SpecialFilesEndToEndTest, AFifoForAnyFileFlagIsRefusedAndNothingWaitsOnIt) {
    TempDir dir;
    const std::string fifo = (dir.path / "fifo").string();
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    struct Case {
        const char* name;
        std::string flags;
        int status;
        std::string says;
    };
    const Case cases[] = {
        {"trace", "--trace " + shellQuote(fifo), 2, "--trace: "},
        {"script", "--script " + shellQuote(fifo), 2, "cannot be read (not a regular file)"},
        {"dump", "--dump " + shellQuote(fifo), 1, "--dump: cannot write"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string data = (dir.path / c.name).string();
        RunResult r = runWaymark("--headless --seconds 5 --data-dir " + shellQuote(data) + " " + c.flags,
                                 "timeout -s KILL 30");
        EXPECT_EQ(r.status, c.status) << r.output;
        EXPECT_THAT(r.output, HasSubstr(c.says));
        if (c.status == 2) {
            EXPECT_THAT(r.output, HasSubstr("not a regular file"));
        }
    }
}

// The glyph switch pressed twice where the preferences cannot be written (the file there is refused and
// cannot be moved aside): the run says so once and ends with status 1, as for the save file.
TEST(SpecialFilesEndToEndTest, APreferenceThatCannotBeWrittenEndsTheRunWithStatusOne) {
    TempDir dir;
    const auto data = dir.path / "data";
    std::filesystem::create_directories(data / "prefs.json" / "inside");
    std::filesystem::create_directories(data / "prefs.json.rejected" / "inside");
    const auto script = dir.path / "glyphs.json";
    writeFile(script,
              R"({"steps": [{"at": 0.5, "press": "GlyphsButton"}, {"after": 0.5, "press": "GlyphsButton"},
                                     {"after": 0.5, "wait": true}]})");
    RunResult r = runWaymark("--headless --level 1 --script " + shellQuote(script.string()) + " --data-dir " +
                                 shellQuote(data.string()),
                             "timeout -s KILL 60");
    EXPECT_EQ(r.status, 1) << r.output;
    EXPECT_THAT(r.output, HasSubstr("waymark: a preference of this run could not be saved"));
    std::size_t said = 0;
    for (std::size_t at = 0; (at = r.output.find("preferences not saved", at)) != std::string::npos; ++at)
        ++said;
    EXPECT_EQ(said, 1u) << r.output;
}

// No folder can be made where the temporary ones go (/proc takes none, not even root's): the check says
// what failed and ends with 1, not with the 2 that means a broken level file.
TEST(SpecialFilesEndToEndTest, ALevelCheckWithNoTemporaryFolderSaysWhatFailed) {
    RunResult r = runWaymark("--check-levels", "TMPDIR=/proc timeout -s KILL 60");
    EXPECT_EQ(r.status, 1) << r.output;
    EXPECT_THAT(r.output, HasSubstr("waymark: --check-levels: no folder for the games it plays: /proc/"));
    EXPECT_THAT(r.output, HasSubstr("cannot create a temporary folder: "));
}

}  // namespace
