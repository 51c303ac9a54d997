/*
 * Checks where the game finds its data folders, and that only one running game can claim a data
 * folder at a time. The path tests set overrides and environment variables, then ask Application
 * which path it picks; a shared fixture restores the variables and clears the overrides, since
 * both are process-wide state. The lock test builds Engine objects on one folder and calls
 * claimDataFolder after each, first within one process and then against a forked child that is
 * killed.
 */
#include "platform/storage/Application.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>

#include <cstdlib>
#include <filesystem>
#include <optional>

#include "platform/core/Engine.h"
#include "platform/storage/FileSystem.h"
#include "platform/storage/Prefs.h"

namespace {

// Sets environment variables for one test and puts the old values back afterwards.
class EnvironmentTest : public ::testing::Test {
protected:
    // saved_ is filled in this order and read back by the same index, so the two must stay in
    // step. A test that sets a further variable has to add its name here, or the value leaks into
    // later tests.
    static constexpr const char* kNames[] = {"WAYMARK_DATA_DIR", "XDG_DATA_HOME", "HOME",
                                             "WAYMARK_DATA_ROOT"};

    void SetUp() override {
        for (const char* name : kNames) {
            const char* value = std::getenv(name);
            // nullopt records that the variable was not set at all, which set() later turns into
            // unsetenv instead of an empty value.
            saved_.push_back(value ? std::optional<std::string>(value) : std::nullopt);
        }
        auto dir = FileSystem::createTempDirectory("waymark-app");
        ASSERT_TRUE(dir);
        dir_ = *dir;
    }
    void TearDown() override {
        // Runs over saved_ and not kNames, so the index stays within what SetUp recorded.
        for (std::size_t i = 0; i < saved_.size(); ++i) set(kNames[i], saved_[i]);
        // An empty override means none, as the rows with an empty override in the path test show.
        Application::setPersistentDataPath("");
        Application::setDataRoot("");
        std::filesystem::remove_all(dir_);
    }

    static void set(const char* name, const std::optional<std::string>& value) {
        if (value) {
            ::setenv(name, value->c_str(), 1);
        } else {
            ::unsetenv(name);
        }
    }

    std::string in(const char* sub) const { return FileSystem::join(dir_, sub); }

    std::vector<std::optional<std::string>> saved_;
    std::string dir_;
};

using ApplicationTest = EnvironmentTest;

TEST_F(ApplicationTest, PersistentDataPathTakesTheFirstGivenPlaceAndCreatesIt) {
    struct Case {
        const char* name;
        std::string override;
        std::optional<std::string> dataDir, xdg;
        std::string expected;
    };
    // Rows climb in priority, and the later ones also fill the lower places, so a win proves the
    // order: the last row sets all three and expects the flag. Only the XDG and HOME results get a
    // "waymark" folder appended; the other two are used as given.
    const Case cases[] = {
        {"home only", "", std::nullopt, std::nullopt, in("home/.local/share/waymark")},
        {"empty variables count as unset", "", "", "", in("home/.local/share/waymark")},
        {"relative XDG is ignored", "", std::nullopt, "relative", in("home/.local/share/waymark")},
        {"XDG", "", std::nullopt, in("xdg"), in("xdg/waymark")},
        {"WAYMARK_DATA_DIR", "", in("dir"), in("xdg"), in("dir")},
        {"--data-dir", in("flag"), in("dir"), in("xdg"), in("flag")},
    };
    set("HOME", in("home"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Application::setPersistentDataPath(c.override);
        set("WAYMARK_DATA_DIR", c.dataDir);
        set("XDG_DATA_HOME", c.xdg);
        EXPECT_EQ(Application::persistentDataPath(), c.expected);
        // The folder did not have to exist before the call: asking for the path is what creates
        // it.
        EXPECT_TRUE(std::filesystem::is_directory(c.expected));
    }
}

TEST_F(ApplicationTest, DataRootTakesTheOverrideThenTheEnvironmentThenTheSourceTree) {
    set("WAYMARK_DATA_ROOT", std::nullopt);
    // Outside quotes this is a macro fixed at build time; the quoted name above is the environment
    // variable, which is unset here, so the built-in path is the last resort.
    EXPECT_EQ(Application::dataRoot(), WAYMARK_DATA_ROOT);
    set("WAYMARK_DATA_ROOT", in("env"));
    EXPECT_EQ(Application::dataRoot(), in("env"));
    Application::setDataRoot(in("flag"));
    EXPECT_EQ(Application::dataRoot(), in("flag"));
}

}  // namespace

namespace {

// One game to a data folder: a second run on it while the first lives is told so and writes nothing; a
// holder that is gone, ended or killed, keeps no one out.
TEST(DataFolderLockTest, ASecondGameIsKeptOffAndADeadOneKeepsNoOneOut) {
    auto dir = FileSystem::createTempDirectory("waymark-lock");
    ASSERT_TRUE(dir);
    {
        Engine first(Engine::Options{.dataDir = *dir});
        EXPECT_TRUE(Application::claimDataFolder());
        {
            // Built while first is still alive, so the folder is already claimed when this one
            // asks.
            Engine second(Engine::Options{.dataDir = *dir});
            EXPECT_FALSE(Application::claimDataFolder());
            EXPECT_TRUE(Application::dataFolderShared());
            Prefs::setInt("RewardKey", 7);
            EXPECT_EQ(Prefs::getInt("RewardKey"), 7) << "kept in memory";
            EXPECT_FALSE(Prefs::unsaved()) << "not a failure: the run was told";
        }
        // Looked at after second is destroyed, so a write made while shutting down would be caught
        // too.
        EXPECT_FALSE(FileSystem::exists(FileSystem::join(*dir, "prefs.json")));
    }
    {
        Engine next(Engine::Options{.dataDir = *dir});
        EXPECT_TRUE(Application::claimDataFolder()) << "the first game ended";
        EXPECT_FALSE(Application::dataFolderShared());
    }
    // A holder killed outright.
    int ready[2];
    // The child sends one byte once it has tried its claim. The parent's blocking read therefore
    // orders the two processes without a sleep.
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t holder = ::fork();
    if (holder == 0) {
        // The child lives until SIGKILL, so this object's destructor never runs and the claim has
        // to end with the process itself.
        Engine held(Engine::Options{.dataDir = *dir});
        const char claimed = Application::claimDataFolder() ? 'y' : 'n';
        (void)!::write(ready[1], &claimed, 1);
        ::pause();
        ::_exit(0);
    }
    char claimed = 0;
    ASSERT_EQ(::read(ready[0], &claimed, 1), 1);
    EXPECT_EQ(claimed, 'y');
    {
        Engine meanwhile(Engine::Options{.dataDir = *dir});
        EXPECT_FALSE(Application::claimDataFolder()) << "held by the living process";
    }
    ::kill(holder, SIGKILL);
    ::waitpid(holder, nullptr, 0);
    {
        // Comes after waitpid because kill only sends the signal; the claim could still be held
        // until the child has really ended.
        Engine after(Engine::Options{.dataDir = *dir});
        EXPECT_TRUE(Application::claimDataFolder()) << "a killed holder keeps no one out";
    }
    ::close(ready[0]);
    ::close(ready[1]);
    std::filesystem::remove_all(*dir);
}

}  // namespace
