// The game given files and folders that a hostile or unlucky user could give it: each is refused or
// reported in a line, never a crash, a hang or a save reported as made when it was not.

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "e2e/RunBinary.h"
#include "platform/storage/JsonDocument.h"

using ::testing::HasSubstr;
using ::testing::Not;

namespace {

// Every run here is bounded: a hang shows as a failure, not as a stuck test.
RunResult runBounded(const std::string& args, const std::string& env = "") {
    // An assignment in `env` stands before `timeout`, so the shell puts it in the environment that
    // the game inherits. After 120 seconds the run is killed with a signal it cannot catch, and
    // the status checks in the tests then fail.
    return runWaymark(args, (env.empty() ? "" : env + " ") + "timeout -s KILL 120");
}

// Counts newline characters, so a last line without one is missed: a test that expects 1 also
// requires the message to end its line.
int lines(const std::string& text) {
    return static_cast<int>(std::count(text.begin(), text.end(), '\n'));
}

// The lines that report a fault: the game's errors and the program's own last word.
int faultLines(const std::string& text) {
    std::istringstream in(text);
    int n = 0;
    for (std::string line; std::getline(in, line);) {
        // `rfind` with position 0 matches only at the start of the line, so a prefix quoted
        // further along is not counted.
        if (line.rfind("error: ", 0) == 0 || line.rfind("waymark: ", 0) == 0) ++n;
    }
    return n;
}

}  // namespace

TEST(HostileFilesEndToEndTest, DataFolderThatCannotHoldASaveIsSaidAndTheExitStatusSaysSo) {
    TempDir dir;
    // Targets for the cases below: a regular file where a folder is wanted, and two links that
    // point at each other, so resolving either never ends.
    writeFile(dir.path / "a-file", "not a folder");
    ::symlink((dir.path / "loop-b").c_str(), (dir.path / "loop-a").c_str());
    ::symlink((dir.path / "loop-a").c_str(), (dir.path / "loop-b").c_str());
    struct Case {
        const char* name;
        std::string folder;
    };
    // The 300-character name is too long as a single path component. The last case puts a folder
    // beneath the loop, so the failure comes while its parent is resolved.
    const Case cases[] = {
        {"a file", (dir.path / "a-file").string()},
        {"a name over 255 bytes", (dir.path / std::string(300, 'x')).string()},
        {"a loop of links", (dir.path / "loop-a" / "waymark").string()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RunResult r = runBounded("--headless --data-dir " + shellQuote(c.folder) + " --seconds 0.5");
        EXPECT_EQ(r.status, 1) << r.output;
        EXPECT_THAT(r.output, HasSubstr(": cannot use the data folder: "));
        EXPECT_THAT(r.output, HasSubstr("SaveFile.json: not saved: "));
        EXPECT_THAT(r.output, HasSubstr("waymark: progress of this run could not be saved"));
        // Neither message of a successful save may appear beside the failure.
        EXPECT_THAT(r.output, Not(HasSubstr("Saving Contents")));
        EXPECT_THAT(r.output, Not(HasSubstr("New Save Game File Created")));
        // An exact count, so a fault reported again during the half second of play would fail
        // here.
        EXPECT_EQ(faultLines(r.output), 3) << r.output;
    }
}

TEST(HostileFilesEndToEndTest, AutoplayThatCannotSaveDoesNotClaimTheWinIsKept) {
    TempDir dir;
    writeFile(dir.path / "a-file", "not a folder");
    RunResult r =
        runBounded("--headless --data-dir " + shellQuote((dir.path / "a-file").string()) + " --autoplay 1");
    EXPECT_EQ(r.status, 1) << r.output;
    // The win is still reported, but with the note that it was not kept.
    EXPECT_THAT(r.output, HasSubstr("won"));
    EXPECT_THAT(r.output, HasSubstr("(progress not saved)"));
}

TEST(HostileFilesEndToEndTest, StartLevelIsPlayedNotWrittenIntoThePlayersSave) {
    TempDir dir;
    // A run of zero seconds leaves a save to compare with.
    ASSERT_EQ(runBounded("--headless --data-dir " + shellQuote(dir.str()) + " --seconds 0").status, 0);
    const std::string before = readFile(dir.path / "SaveFile.json");
    auto dump = dir.path / "d.json";
    RunResult r = runBounded("--headless --data-dir " + shellQuote(dir.str()) +
                             " --level 9 --seconds 0.5 --dump " + shellQuote(dump.string()));
    ASSERT_EQ(r.status, 0) << r.output;
    // The index counts from zero, so `--level 9` shows as 8.
    EXPECT_EQ(JsonDocument::parse(readFile(dump)).value()["play"]["levelIndex"], 8) << "level 9 was played";
    // The whole text is compared, so a change to any field fails, not just one to the level
    // reached.
    EXPECT_EQ(readFile(dir.path / "SaveFile.json"), before);
}

TEST(HostileFilesEndToEndTest, DevicesFifosAndFoldersAreRefusedWithoutHanging) {
    TempDir dir;
    const auto fifo = dir.path / "fifo.json";
    // Nothing ever writes to this fifo, so a plain blocking open for reading would wait forever.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    std::filesystem::create_directories(dir.path / "folder.json");
    // The two devices never reach an end of file, so reading them whole would not finish; a folder
    // has no bytes to read at all.
    for (const std::string& script : {fifo.string(), std::string("/dev/zero"), std::string("/dev/urandom"),
                                      (dir.path / "folder.json").string()}) {
        SCOPED_TRACE(script);
        RunResult r = runBounded("--headless --data-dir " + shellQuote((dir.path / "save").string()) +
                                 " --script " + shellQuote(script));
        EXPECT_EQ(r.status, 2) << r.output;
        EXPECT_THAT(r.output, HasSubstr(script + ": cannot be read ("));
        // The refusal is the only output, so the script is turned down before the run logs
        // anything else.
        EXPECT_EQ(lines(r.output), 1) << r.output;
    }

    // A dump aimed at a device is not written over it.
    auto zeroLink = dir.path / "zero-link.json";
    std::filesystem::create_symlink("/dev/zero", zeroLink);
    RunResult dump = runBounded("--headless --data-dir " + shellQuote((dir.path / "save").string()) +
                                " --seconds 0.1 --dump " + shellQuote(zeroLink.string()));
    // Status 1, not the 2 of a refused script: here it is the output that fails.
    EXPECT_EQ(dump.status, 1) << dump.output;
    EXPECT_THAT(dump.output, HasSubstr("not a regular file"));
    // `is_symlink` looks at the link itself, so this also fails if the dump replaced the link with
    // a new file.
    EXPECT_TRUE(std::filesystem::is_symlink(zeroLink));

    // A save that is a link to an endless device is refused and moved aside; play starts from defaults.
    auto data = dir.path / "linked";
    std::filesystem::create_directories(data);
    std::filesystem::create_symlink("/dev/zero", data / "SaveFile.json");
    // The preferences get an endless device too; the run must still end with status 0.
    std::filesystem::create_symlink("/dev/urandom", data / "prefs.json");
    RunResult save = runBounded("--headless --data-dir " + shellQuote(data.string()) + " --seconds 0.1");
    EXPECT_EQ(save.status, 0) << save.output;
    EXPECT_THAT(save.output, HasSubstr("SaveFile.json: cannot be read (not a regular file); kept as "
                                       "SaveFile.json.rejected; starting from defaults"));
    // `is_regular_file` follows links, so it would be false for the old link to the device: a real
    // save now stands in its place.
    EXPECT_TRUE(std::filesystem::is_regular_file(data / "SaveFile.json"));
}

TEST(HostileFilesEndToEndTest, FifoAmongTheLevelFilesIsOneLineAndStatusTwo) {
    TempDir root;
    std::filesystem::create_directories(root.path / "levels");
    for (const auto& entry : std::filesystem::directory_iterator(std::string(WAYMARK_DATA_ROOT) + "/levels"))
        std::filesystem::copy_file(entry.path(), root.path / "levels" / entry.path().filename());
    // The copy must go first, because `mkfifo` fails on a name that exists.
    std::filesystem::remove(root.path / "levels" / "05.json");
    ASSERT_EQ(::mkfifo((root.path / "levels" / "05.json").c_str(), 0600), 0);
    TempDir save;
    // The variable points the game at the copied tree, so the real level files stay untouched.
    RunResult r = runBounded("--headless --data-dir " + shellQuote(save.str()) + " --seconds 0.1",
                             "WAYMARK_DATA_ROOT=" + shellQuote(root.str()));
    EXPECT_EQ(r.status, 2) << r.output;
    EXPECT_THAT(r.output, HasSubstr("05.json: cannot be read (not a regular file)"));
    EXPECT_EQ(lines(r.output), 1) << r.output;
}

TEST(HostileFilesEndToEndTest, LevelCheckKeepsItsScratchPrivateAndClearsWhatAKilledOneLeft) {
    TempDir tmp;
    // Left by a check that was killed: its process is gone.
    const auto stale = tmp.path / "waymark-check-levels-4194303-abcdef";
    // The inner folder makes the leftover non-empty, so clearing it takes a recursive removal.
    std::filesystem::create_directories(stale / "game");
    // With `TMPDIR` set to a folder of its own, the check meets only this leftover and its own
    // scratch, and the emptiness test below covers both.
    RunResult r = runBounded("--check-levels", "TMPDIR=" + shellQuote(tmp.str()));
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_TRUE(std::filesystem::is_empty(tmp.path)) << "nothing left under the temporary folder";
}
