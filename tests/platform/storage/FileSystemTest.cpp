#include "platform/storage/FileSystem.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <random>
#include <thread>

#include "platform/log/Log.h"
#include "platform/storage/JsonDocument.h"

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::StartsWith;

namespace {

class FileSystemTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto dir = FileSystem::createTempDirectory("waymark-fs");
        ASSERT_TRUE(dir);
        dir_ = *dir;
    }
    void TearDown() override {
        FileSystem::setWriteFaultForTests(nullptr);
        std::filesystem::remove_all(dir_);
    }

    std::string path(std::string_view name) const { return FileSystem::join(dir_, name); }

    std::vector<std::string> entries() const {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(dir_))
            names.push_back(entry.path().filename());
        std::sort(names.begin(), names.end());
        return names;
    }

    std::string dir_;
};

TEST_F(FileSystemTest, WriteAtomicReplacesTheWholeFileAndLeavesNoTemporary) {
    const std::string file = path("save.json");
    ASSERT_TRUE(FileSystem::writeAtomic(file, "a long first version of the file"));
    ASSERT_TRUE(FileSystem::writeAtomic(file, "v2"));
    EXPECT_EQ(FileSystem::readText(file), "v2");
    EXPECT_THAT(entries(), ElementsAre("save.json"));
}

TEST_F(FileSystemTest, ReadBytesKeepsEveryByte) {
    const std::string bytes{'\0', '\x01', '\xff', '\n', '\r', 'z', '\0'};
    ASSERT_TRUE(FileSystem::writeAtomic(path("blob.bin"), bytes));
    auto read = FileSystem::readBytes(path("blob.bin"));
    ASSERT_TRUE(read);
    EXPECT_EQ(std::string(read->begin(), read->end()), bytes);
}

TEST_F(FileSystemTest, ReadFailureGivesTheOsReason) {
    std::filesystem::create_directory(path("folder"));
    struct Case {
        const char* name;
        const char* reason;
    };
    const Case cases[] = {{"missing.json", "No such file or directory"}, {"folder", "Is a directory"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string error;
        EXPECT_FALSE(FileSystem::readText(path(c.name), &error));
        EXPECT_EQ(error, c.reason);
        error.clear();
        EXPECT_FALSE(FileSystem::readBytes(path(c.name), &error));
        EXPECT_EQ(error, c.reason);
    }
}

TEST_F(FileSystemTest, FailedWriteLogsPathAndReasonAndRemovesTheTemporary) {
    // A non-empty folder where the file should go: everything works until the final rename.
    std::filesystem::create_directories(path("taken/inside"));
    struct Case {
        std::string target;
        const char* reason;
    };
    const Case cases[] = {{path("taken"), "Is a directory"},
                          {path("no-such-folder/save.json"), "No such file"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.target);
        LogCapture log;
        EXPECT_FALSE(FileSystem::writeAtomic(c.target, "contents"));
        ASSERT_EQ(log.lines().size(), 1u);
        EXPECT_EQ(log.lines()[0].level, LogLevel::Error);
        EXPECT_THAT(log.lines()[0].text, StartsWith(c.target + ": "));
        EXPECT_THAT(log.lines()[0].text, HasSubstr(c.reason));
        EXPECT_THAT(entries(), ElementsAre("taken"));
        EXPECT_TRUE(std::filesystem::exists(path("taken/inside")));
    }
}

TEST_F(FileSystemTest, SimulatedCrashKeepsTheOldFileAndLeavesThePartialTemporary) {
    const std::string file = path("save.json");
    const std::string oldText = "old contents";
    const std::string newText(200, 'n');
    ASSERT_TRUE(FileSystem::writeAtomic(file, oldText));

    FileSystem::setWriteFaultForTests([](std::size_t written) { return written >= 40; });
    LogCapture log;
    EXPECT_FALSE(FileSystem::writeAtomic(file, newText));

    EXPECT_EQ(FileSystem::readText(file), oldText);
    auto names = entries();
    ASSERT_EQ(names.size(), 2u);
    EXPECT_EQ(names[0], "save.json");
    EXPECT_THAT(names[1], StartsWith("save.json.tmp."));
    auto partial = FileSystem::readText(path(names[1]));
    ASSERT_TRUE(partial);
    EXPECT_GE(partial->size(), 40u);
    EXPECT_LT(partial->size(), newText.size());
    EXPECT_EQ(*partial, newText.substr(0, partial->size()));
    EXPECT_TRUE(log.lines().empty()) << "a dead process logs nothing";

    FileSystem::setWriteFaultForTests(nullptr);
    EXPECT_TRUE(FileSystem::writeAtomic(file, newText));
    EXPECT_EQ(FileSystem::readText(file), newText);
}

std::string version(int number) {
    constexpr std::size_t kPayloadBytes = 1 << 20;  // big enough that a kill usually lands inside a write
    JsonValue json = JsonValue::object(
        {{"version", number}, {"payload", std::string(kPayloadBytes, static_cast<char>('a' + number % 26))}});
    return json.compact();
}

// Kills the child when a failed assertion leaves the test early.
struct ChildGuard {
    pid_t pid;
    ~ChildGuard() {
        if (pid > 0) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, nullptr, 0);
        }
    }
};

TEST_F(FileSystemTest, KilledWriterAlwaysLeavesOneCompleteVersion) {
    const std::string file = path("big.json");
    ASSERT_TRUE(FileSystem::writeAtomic(file, version(0)));
    std::mt19937 random(20261223);
    int next = 1;
    for (int round = 0; round < 8; ++round) {
        SCOPED_TRACE(round);
        int fds[2];
        ASSERT_EQ(::pipe(fds), 0);
        pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            ::close(fds[0]);
            for (int n = next;; ++n) {
                if (!FileSystem::writeAtomic(file, version(n))) ::_exit(2);
                if (::write(fds[1], &n, sizeof n) != sizeof n) ::_exit(3);
            }
        }
        ChildGuard guard{pid};
        ::close(fds[1]);
        int completed = 0;
        for (int i = 0; i <= round % 3; ++i) {
            ASSERT_EQ(::read(fds[0], &completed, sizeof completed), static_cast<ssize_t>(sizeof completed));
        }
        ::close(fds[0]);
        // Not a timing goal: this only spreads the kill over the phases of the next write.
        std::this_thread::sleep_for(std::chrono::microseconds(random() % 4000));
        ::kill(pid, SIGKILL);
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        guard.pid = 0;
        ASSERT_TRUE(WIFSIGNALED(status)) << "the writer stopped by itself, exit code " << WEXITSTATUS(status);

        auto text = FileSystem::readText(file);
        ASSERT_TRUE(text);
        JsonDocument json = JsonDocument::parse(*text);
        ASSERT_TRUE(json.ok()) << "the file is not one complete version";
        int found =
            json.value()["version"].isInteger() ? static_cast<int>(json.value()["version"].intValue()) : -1;
        EXPECT_GE(found, completed);
        EXPECT_EQ(*text, version(found));
        next = found + 1;
    }
}

TEST_F(FileSystemTest, KeepRejectedKeepsACopyOrMovesAnUnreadableFile) {
    const std::string file = path("save.json");
    ASSERT_TRUE(FileSystem::writeAtomic(file, "edited"));
    LogCapture log;
    EXPECT_TRUE(
        FileSystem::keepRejected(file, std::string("edited"), "the hash does not match", "starting over"));
    EXPECT_EQ(FileSystem::readText(file + ".rejected"), "edited");
    EXPECT_TRUE(FileSystem::exists(file)) << "a copy leaves the original for its owner to replace";

    const std::string folder = path("prefs.json");
    std::filesystem::create_directory(folder);
    EXPECT_TRUE(FileSystem::keepRejected(folder, std::nullopt, "cannot be read", "starting empty"));
    EXPECT_FALSE(FileSystem::exists(folder));
    EXPECT_TRUE(std::filesystem::is_directory(folder + ".rejected"));

    // Nowhere to keep it: a folder with contents already holds the rejected name.
    std::filesystem::create_directories(path("other.json.rejected/inside"));
    EXPECT_FALSE(FileSystem::keepRejected(path("other.json"), std::string("x"), "broken", "starting empty"));

    const auto lines = log.lines();
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0].level, LogLevel::Warning);
    EXPECT_EQ(lines[0].text, file + ": the hash does not match; kept as save.json.rejected; starting over");
    EXPECT_EQ(lines[1].text, folder + ": cannot be read; kept as prefs.json.rejected; starting empty");
    EXPECT_EQ(lines[2].level, LogLevel::Error) << "the failed copy names its own fault";
    EXPECT_EQ(lines[3].text, path("other.json") + ": broken; no copy could be kept; starting empty");
}

TEST_F(FileSystemTest, RemoveRenameAndExists) {
    const std::string a = path("a.txt");
    const std::string b = path("b.txt");
    LogCapture log;
    EXPECT_FALSE(FileSystem::remove(a));
    EXPECT_TRUE(log.lines().empty()) << "a missing file is not an error";

    ASSERT_TRUE(FileSystem::writeAtomic(a, "A"));
    EXPECT_TRUE(FileSystem::rename(a, b));
    EXPECT_FALSE(FileSystem::exists(a));
    EXPECT_EQ(FileSystem::readText(b), "A");
    EXPECT_TRUE(FileSystem::remove(b));
    EXPECT_FALSE(FileSystem::exists(b));

    EXPECT_FALSE(FileSystem::rename(a, b));
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_THAT(log.lines()[0].text, StartsWith(a + ": cannot rename to " + b));
}

TEST_F(FileSystemTest, CreateDirectoriesMakesNestedFoldersAndRefusesAFileInTheWay) {
    EXPECT_TRUE(FileSystem::createDirectories(path("x/y/z")));
    EXPECT_TRUE(std::filesystem::is_directory(path("x/y/z")));
    EXPECT_TRUE(FileSystem::createDirectories(path("x/y/z"))) << "an existing folder is fine";

    ASSERT_TRUE(FileSystem::writeAtomic(path("file"), "f"));
    LogCapture log;
    EXPECT_FALSE(FileSystem::createDirectories(path("file/sub")));
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_THAT(log.lines()[0].text, StartsWith(path("file/sub") + ": cannot create the folder"));
}

TEST(FileSystemJoinTest, JoinsWithOneSlash) {
    struct Case {
        const char* a;
        const char* b;
        const char* joined;
    };
    const Case cases[] = {
        {"/data", "SaveFile.json", "/data/SaveFile.json"},
        {"/data/", "SaveFile.json", "/data/SaveFile.json"},
        {"", "SaveFile.json", "SaveFile.json"},
        {"/data", "", "/data"},
        {"/data", "/abs/file", "/abs/file"},
        {"rel", "sub/file", "rel/sub/file"},
    };
    for (const auto& c : cases) EXPECT_EQ(FileSystem::join(c.a, c.b), c.joined) << c.a << " + " << c.b;
}

}  // namespace
