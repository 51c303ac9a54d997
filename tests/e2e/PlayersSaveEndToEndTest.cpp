// The bot's play through the binary never lands in the player's own save, wherever that save lives.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "RunBinary.h"

using ::testing::HasSubstr;

namespace {

namespace fs = std::filesystem;

// Every file under the folder, for a message.
std::string filesUnder(const fs::path& dir) {
    std::string list;
    std::error_code ec;
    // With the error code given, a folder that doesn't exist yields an empty walk instead of an
    // exception, so a folder the run never created reads as "".
    for (const auto& e : fs::recursive_directory_iterator(dir, ec)) {
        if (e.is_regular_file()) list += e.path().string() + "\n";
    }
    return list;
}

}  // namespace

TEST(PlayersSaveEndToEndTest, AutoplayLeavesThePlayersOwnSaveFolderAloneUnlessAFolderIsNamed) {
    struct Case {
        const char* name;
        const char* env;  // where the player's save lives, under the case's folder
        bool namedOnTheCommandLine;
    };
    // An empty env adds no variable, which leaves HOME as the only pointer to a save folder.
    const Case cases[] = {
        {"the home folder's save", "", false},
        {"the XDG data folder's save", "XDG_DATA_HOME", false},
        {"the save folder the environment names", "WAYMARK_DATA_DIR", false},
        {"a folder named with --data-dir", "", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const fs::path home = dir.path / "home", tmp = dir.path / "tmp", named = dir.path / "named";
        // Named but not created here, so whatever turns up in it comes from the run.
        const fs::path own = dir.path / "own";
        fs::create_directories(home);
        fs::create_directories(tmp);
        // The -u options drop both variables if the machine running the tests has them set;
        // otherwise they would reach the binary and the home case would not test HOME.
        std::string env = "env -u WAYMARK_DATA_DIR -u XDG_DATA_HOME HOME=" + shellQuote(home.string()) +
                          " TMPDIR=" + shellQuote(tmp.string());
        if (*c.env) env += std::string(" ") + c.env + "=" + shellQuote(own.string());
        std::string args = "--headless --autoplay 1";
        if (c.namedOnTheCommandLine) args += " --data-dir " + shellQuote(named.string());
        RunResult r = runWaymark(args, env + " timeout -s KILL 120");
        ASSERT_EQ(r.status, 0) << r.output;
        // Proves the bot did play: a run that did nothing would also leave the folders empty.
        EXPECT_THAT(r.output, HasSubstr("won"));
        EXPECT_EQ(filesUnder(home), "") << "nothing in the home folder";
        EXPECT_EQ(filesUnder(own), "") << "nothing in the player's save folder";
        EXPECT_TRUE(fs::is_empty(tmp)) << "the throw-away folder is gone:\n" << filesUnder(tmp);
        // Checked both ways: the save must be there in the --data-dir case and absent in the other
        // three.
        EXPECT_EQ(fs::exists(named / "SaveFile.json"), c.namedOnTheCommandLine);
    }
}

TEST(PlayersSaveEndToEndTest, LevelCheckWithADataFolderPlaysInAFolderOfItsOwnThere) {
    TempDir dir;
    const fs::path data = dir.path / "data";
    fs::create_directories(data);
    // Not a valid save on purpose: the text is compared whole afterwards, so a rewrite of the file
    // in the save format shows up.
    writeFile(data / "SaveFile.json", "the player's own");
    RunResult r = runWaymark("--check-levels --data-dir " + shellQuote(data.string()),
                             "TMPDIR=" + shellQuote(dir.str()) + " timeout -s KILL 300");
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_EQ(readFile(data / "SaveFile.json"), "the player's own");
    // The levels' own save goes to a subfolder, beside the player's file.
    EXPECT_TRUE(fs::exists(data / "check-levels" / "SaveFile.json")) << filesUnder(dir.path);
}
