// The headless game creates, verifies and rejects the save file as a player's device would see it.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "e2e/RunBinary.h"
#include "platform/storage/JsonDocument.h"

using ::testing::HasSubstr;
using ::testing::Not;

// The tests run the built program through the shell and judge it only by its exit status, its
// printed text and the files it leaves behind. The first test takes one data folder through four
// runs, each depending on the file the run before it left: create, verify, tamper and reject,
// accept again. The others cover the state dump, refused flags and the help text, each with a
// folder of its own or none. Status 0 stands for a finished run, 1 for a file that could not be
// written and 2 for a refused command line.
TEST(SaveFileEndToEndTest, FirstRunCreatesTheFileSecondVerifiesEditedIsRejected) {
    TempDir dir;
    auto save = dir.path / "SaveFile.json";

    RunResult first = runWaymark("--headless --data-dir " + shellQuote(dir.str()) + " --seconds 1");
    ASSERT_EQ(first.status, 0) << first.output;
    // The path follows the message with no space or colon between them, so the expected text is
    // joined the same way.
    EXPECT_THAT(first.output, HasSubstr("New Save Game File Created" + save.string()));
    JsonValue json = JsonDocument::parse(readFile(save)).value();
    std::vector<std::string> keys;
    // The keys are collected in the order the document holds them, so the comparison below fixes
    // the order in the file as well as the names.
    for (auto& [k, v] : json.members()) keys.push_back(k);
    EXPECT_EQ(keys, (std::vector<std::string>{"Password", "UserCoins", "LevelUnlocked", "isPlayerUnlocked",
                                              "userKeys", "selectedcar", "userCarPercentage", "sound",
                                              "vibration", "hashedSaveData"}));
    std::string hash = json["hashedSaveData"].stringValue();
    // The length may be from 32 to 64 digits; only upper-case hexadecimal is accepted.
    EXPECT_GE(hash.size(), 32u);
    EXPECT_LE(hash.size(), 64u);
    EXPECT_EQ(hash.find_first_not_of("0123456789ABCDEF"), std::string::npos);

    RunResult second = runWaymark("--headless --data-dir " + shellQuote(dir.str()) + " --seconds 1");
    ASSERT_EQ(second.status, 0) << second.output;
    EXPECT_THAT(second.output, HasSubstr("Loading Game : Successful"));
    EXPECT_THAT(second.output, Not(HasSubstr("Changes Detected")));

    std::string text = readFile(save);
    // The search text is exactly 14 characters, the count replaced below, so changing one means
    // changing the other. It also depends on the single space the writer puts after the colon.
    auto at = text.find("\"UserCoins\": 0");
    // This must stop the test: replace() throws when it is given npos as a position.
    ASSERT_NE(at, std::string::npos);
    text.replace(at, 14, "\"UserCoins\": 9999");
    writeFile(save, text);
    RunResult third = runWaymark("--headless --data-dir " + shellQuote(dir.str()) + " --seconds 1");
    // A rejected save is not an error of the run: the program reports it, starts from defaults and
    // still ends with 0.
    ASSERT_EQ(third.status, 0) << third.output;
    EXPECT_THAT(third.output, HasSubstr("Changes Detected"));
    JsonValue after = JsonDocument::parse(readFile(save)).value();
    EXPECT_EQ(after["UserCoins"], 0);
    // Equal hashes for equal values also mean that nothing particular to one run, such as a time
    // or a random salt, goes into the hash.
    EXPECT_EQ(after["hashedSaveData"], json["hashedSaveData"]);  // defaults, hashed afresh
    EXPECT_TRUE(std::filesystem::exists(dir.path / "SaveFile.json.rejected"));

    // The third run put an acceptable file back, so the rejection must not be reported a second
    // time.
    RunResult fourth = runWaymark("--headless --data-dir " + shellQuote(dir.str()) + " --seconds 1");
    EXPECT_THAT(fourth.output, Not(HasSubstr("Changes Detected")));
}

TEST(SaveFileEndToEndTest, DumpHoldsTheRecordTheRunStateAndTheScene) {
    TempDir dir;
    auto dump = dir.path / "state.json";
    RunResult r = runWaymark("--headless --data-dir " + shellQuote(dir.str()) + " --seconds 0.5 --dump " +
                             shellQuote(dump.string()));
    ASSERT_EQ(r.status, 0) << r.output;
    JsonValue j = JsonDocument::parse(readFile(dump)).value();
    // Half a second of game time is 30 frames, so the headless run steps at 60 frames a second
    // however fast the machine is.
    EXPECT_EQ(j["frame"], 30);
    EXPECT_EQ(j["scene"]["name"], "Level1");
    EXPECT_EQ(j["saveData"]["isPlayerUnlocked"].size(), 9u);
    EXPECT_EQ(j["gameManager"]["GameInitialized"], true);
    EXPECT_EQ(j["gameManager"]["CurrentLevel"], 1);
    EXPECT_FALSE(j["log"].empty());
}

TEST(SaveFileEndToEndTest, BadFlagsGiveOneLineAndStatusTwo) {
    struct Case {
        const char* args;
        const char* message;
    };
    // The arguments reach the shell unquoted and are split at spaces, so a new case must quote any
    // character the shell treats specially.
    const Case cases[] = {
        {"--bogus", "unknown flag \"--bogus\""},
        {"--headless --seconds", "--seconds needs"},
        {"--headless --seconds -3", "--seconds: expected game seconds"},
        {"--headless --seconds 1e99", "--seconds: expected game seconds"},
        {"--headless --data-dir", "--data-dir needs a folder"},
        {"--headless --dump", "--dump needs a file name"},
        {"--headless --ads", "--ads needs"},
        {"--headless --ads fill=2", "--ads: fill: expected a share from 0 to 1, got \"2\""},
        {"--headless --ads speed=3", "--ads: unknown key \"speed\""},
        {"--headless --promo", "--promo needs the address of a promotion file"},
        {"--headless --promo http://example.com/p.json", "--promo: expected an https address"},
        {"--headless --open shop", "--open: expected \"promo\" or \"store\", got \"shop\""},
        // A missing value never takes the next flag as its value.
        {"--data-dir --headless", "--data-dir needs a folder"},
        {"--headless --script --seconds 1", "--script needs a file name"},
        {"--headless --level 3 --level 4", "\"--level\" given twice"},
        {"--headless --headless", "\"--headless\" given twice"},
        {"--check-levels --script x.json",
         "--check-levels plays every level's own solution in a game of its "
         "own; it cannot be used with --script"},
        {"--check-levels --autoplay", "it cannot be used with --autoplay"},
        {"--headless --screenshot x.png", "--screenshot needs a window; it cannot be used with --headless"},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.args);
        RunResult r = runWaymark(c.args);
        EXPECT_EQ(r.status, 2);
        EXPECT_THAT(r.output, HasSubstr(c.message));
        // Standard output and error are joined in the result, so one newline in all means the
        // refusal is the only thing printed: no usage text and no start-up log.
        EXPECT_EQ(std::count(r.output.begin(), r.output.end(), '\n'), 1);
    }
}

TEST(SaveFileEndToEndTest, UnwritableDumpIsAnErrorNotACrash) {
    TempDir dir;
    RunResult r = runWaymark("--headless --data-dir " + shellQuote(dir.str()) + " --seconds 0.1 --dump " +
                             shellQuote((dir.path / "no/such/folder/x.json").string()));
    // The flag itself is well formed, so this is status 1, a failed write, and not the 2 of a
    // refused command line. The missing parent folders are not created for the dump.
    EXPECT_EQ(r.status, 1);
    EXPECT_THAT(r.output, HasSubstr("--dump: cannot write"));
}

TEST(SaveFileEndToEndTest, DumpOfALogLineThatIsNotUtf8IsWrittenNotACrash) {
    // The log names the save folder, and a folder name may hold any bytes; 0xFF is written as U+FFFD.
    TempDir dir;
    // The literal is split because a hex escape takes every hex digit after it: written as one
    // piece, the "f" of "folder" would be read as part of the escape.
    auto data = dir.path / (std::string("bad\xff") + "folder");
    const std::string written = std::string("bad\xEF\xBF\xBD") + "folder";
    auto dump = dir.path / "state.json";
    RunResult r = runWaymark("--headless --data-dir " + shellQuote(data.string()) + " --seconds 0.1 --dump " +
                             shellQuote(dump.string()));
    ASSERT_EQ(r.status, 0) << r.output;
    // The document is kept, not unwrapped at once, so that a dump that is not valid JSON fails
    // with the parser's own message.
    JsonDocument d = JsonDocument::parse(readFile(dump));
    ASSERT_TRUE(d.ok()) << d.error();
    bool named = false;
    // One log line holding the replaced name is enough; which line names the folder is left open.
    for (const JsonValue& line : d.value()["log"].elements())
        named = named || line["text"].stringValue().find(written) != std::string::npos;
    EXPECT_TRUE(named) << d.value()["log"];
}

TEST(SaveFileEndToEndTest, HelpListsTheFlags) {
    RunResult r = runWaymark("--help");
    EXPECT_EQ(r.status, 0);
    for (const char* flag : {"--headless", "--data-dir", "--seconds", "--dump"})
        EXPECT_THAT(r.output, HasSubstr(flag));
}
