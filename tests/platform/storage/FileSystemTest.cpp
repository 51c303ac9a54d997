/*
 * Tests the file layer that saves depend on: atomic replacement, reads with a size limit, renames,
 * rejected copies and cleanup of leftover temporaries. Most tests work in a fresh temporary folder
 * and compare its listing, the file contents and the captured log lines after each call. Disk
 * faults come from a FaultyFileOps object that is in force while it lives, so tests destroy it
 * before they check that a later save succeeds. Forked children stand in for writers that are
 * killed and for a second process that meets a lock.
 */
#include "platform/storage/FileSystem.h"

#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <memory>
#include <random>
#include <thread>

#include "platform/log/Log.h"
#include "platform/storage/FaultyFileOps.h"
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
        // Tests install listeners that capture a local counter by reference; one left in place
        // would write to a dead variable in the next test.
        FileSystem::setChangeListener(nullptr);
        std::filesystem::remove_all(dir_);
    }

    std::string path(std::string_view name) const { return FileSystem::join(dir_, name); }

    std::vector<std::string> entries() const {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(dir_))
            names.push_back(entry.path().filename());
        // directory_iterator gives no fixed order, and the callers compare the names by position.
        std::sort(names.begin(), names.end());
        return names;
    }

    std::string dir_;
};

TEST_F(FileSystemTest, WriteAtomicReplacesTheWholeFileAndLeavesNoTemporary) {
    const std::string file = path("save.json");
    ASSERT_TRUE(FileSystem::writeAtomic(file, "a long first version of the file"));
    // Shorter than the first version on purpose: writing over the old file in place would leave
    // the tail of the longer text behind.
    ASSERT_TRUE(FileSystem::writeAtomic(file, "v2"));
    EXPECT_EQ(FileSystem::readText(file), "v2");
    EXPECT_THAT(entries(), ElementsAre("save.json"));
}

TEST_F(FileSystemTest, ReadBytesKeepsEveryByte) {
    // The braces build the string from a list of characters, so the zero bytes at the start and
    // the end count and the size is 7. A plain literal would stop at the first zero.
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
        // Cleared so that the second check cannot pass on the reason left by readText.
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
    // The two rows fail at opposite ends of a save: the first only at the rename, with a temporary
    // already written, the second at once because the parent folder does not exist.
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
        // One listing proves two things: no temporary stayed behind, and the missing parent folder
        // was not created on the way.
        EXPECT_THAT(entries(), ElementsAre("taken"));
        EXPECT_TRUE(std::filesystem::exists(path("taken/inside")));
    }
}

TEST_F(FileSystemTest, SimulatedCrashKeepsTheOldFileAndLeavesThePartialTemporary) {
    const std::string file = path("save.json");
    const std::string oldText = "old contents";
    const std::string newText(200, 'n');
    ASSERT_TRUE(FileSystem::writeAtomic(file, oldText));

    auto disk = std::make_unique<FaultyFileOps>();
    // The simulated process dies inside the 200-byte payload, so the temporary must hold at least
    // 40 bytes but not all 200.
    disk->dieAtByte(40);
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
    // What did reach the disk must be an unbroken beginning of the new text, whatever its exact
    // length.
    EXPECT_EQ(*partial, newText.substr(0, partial->size()));
    EXPECT_TRUE(log.lines().empty()) << "a dead process logs nothing";

    // Ends the simulated death; the writes below meet the real disk again.
    disk.reset();
    EXPECT_TRUE(FileSystem::writeAtomic(file, newText));
    EXPECT_EQ(FileSystem::readText(file), newText);
}

// Builds contents that can be worked out again from the number alone, so a reader can check every
// byte of a file it finds. The payload letter repeats every 26 versions (0 and 26 both give 'a',
// 27 gives 'b'), and the version field tells those apart.
std::string version(int number) {
    constexpr std::size_t kPayloadBytes = 1 << 20;  // big enough that a kill usually lands inside a write
    JsonValue json = JsonValue::object(
        {{"version", number}, {"payload", std::string(kPayloadBytes, static_cast<char>('a' + number % 26))}});
    return json.compact();
}

// Kills the child when a failed assertion leaves the test early.
struct ChildGuard {
    // Zero means there is nothing left to kill. The check for a positive value matters because
    // kill with pid 0 signals the caller's whole process group.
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
    // The fixed seed gives the same sequence of delays on each run, though the moment the kill
    // lands still depends on scheduling.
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
            // Has no end condition: the child leaves only through a signal or one of the two
            // exits, whose codes 2 and 3 tell a failed save from a failed pipe write.
            for (int n = next;; ++n) {
                if (!FileSystem::writeAtomic(file, version(n))) ::_exit(2);
                // Sent only after writeAtomic has returned success, so each number the parent
                // reads is a version that was fully saved.
                if (::write(fds[1], &n, sizeof n) != sizeof n) ::_exit(3);
            }
        }
        ChildGuard guard{pid};
        ::close(fds[1]);
        int completed = 0;
        // Waits for one, two or three finished saves depending on the round: round 0 reads one
        // number, round 5 reads three since 5 % 3 is 2. The last one read is the oldest version
        // the file may hold.
        for (int i = 0; i <= round % 3; ++i) {
            ASSERT_EQ(::read(fds[0], &completed, sizeof completed), static_cast<ssize_t>(sizeof completed));
        }
        ::close(fds[0]);
        // Not a timing goal: this only spreads the kill over the phases of the next write.
        std::this_thread::sleep_for(std::chrono::microseconds(random() % 4000));
        ::kill(pid, SIGKILL);
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        // The child has been reaped, so its pid may be reused; the guard must not signal it any
        // more.
        guard.pid = 0;
        ASSERT_TRUE(WIFSIGNALED(status)) << "the writer stopped by itself, exit code " << WEXITSTATUS(status);

        auto text = FileSystem::readText(file);
        ASSERT_TRUE(text);
        JsonDocument json = JsonDocument::parse(*text);
        ASSERT_TRUE(json.ok()) << "the file is not one complete version";
        // With -1 for a missing or non-integer version, the comparison with completed fails below
        // instead of passing by chance.
        int found =
            json.value()["version"].isInteger() ? static_cast<int>(json.value()["version"].intValue()) : -1;
        // May be greater, because the child goes on saving after the parent's last read; an older
        // version would mean that a reported save was lost.
        EXPECT_GE(found, completed);
        // Rebuilds the whole text from the number found, which also catches a valid document that
        // mixes two versions.
        EXPECT_EQ(*text, version(found));
        // Continues above what is on disk, so the next child's first save has new contents.
        // Repeating the same text would be skipped as unchanged and test no write.
        next = found + 1;
    }
}

TEST_F(FileSystemTest, KeepRejectedKeepsACopyOrMovesAnUnreadableFile) {
    const std::string file = path("save.json");
    ASSERT_TRUE(FileSystem::writeAtomic(file, "edited"));
    LogCapture log;
    // Passing the contents makes keepRejected write them to a second file. Passing nullopt, as for
    // the folder below, means they could not be read, and the entry itself is moved.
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
    // Each call that succeeds logs one warning. The last call logs two lines: the failed copy's
    // own error, then the summary that no copy could be kept.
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
    // False here means only that nothing was removed; the empty log is what separates it from a
    // real failure.
    EXPECT_FALSE(FileSystem::remove(a));
    EXPECT_TRUE(log.lines().empty()) << "a missing file is not an error";

    ASSERT_TRUE(FileSystem::writeAtomic(a, "A"));
    EXPECT_TRUE(FileSystem::rename(a, b));
    EXPECT_FALSE(FileSystem::exists(a));
    EXPECT_EQ(FileSystem::readText(b), "A");
    EXPECT_TRUE(FileSystem::remove(b));
    EXPECT_FALSE(FileSystem::exists(b));

    // By now neither name exists, as a was moved to b and b was removed. Unlike remove, rename
    // treats a missing source as an error and logs it.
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
    // An empty side adds no slash, and an absolute second path replaces the first altogether.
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

namespace {

using Step = FaultyFileOps::Step;
using Kind = FaultyFileOps::Kind;

const char* stepName(Step step) {
    // Without a default label, compilers that check enum switches can warn when a new step is
    // missing here. The return after it covers values outside the listed steps.
    switch (step) {
        case Step::Create:
            return "create";
        case Step::Write:
            return "write";
        case Step::Sync:
            return "sync";
        case Step::Close:
            return "close";
        case Step::Rename:
            return "rename";
        case Step::SyncFolder:
            return "sync folder";
    }
    return "?";
}

// The browser build keeps its save folder in IndexedDB and writes it back whenever a file in it
// changed: every change must be reported, and a write that did not happen must not be.
TEST_F(FileSystemTest, ReportsEveryChangeAndNoFailedOne) {
    int changes = 0;
    // Counts calls only, so each check below also proves that one operation reports exactly one
    // change and not several.
    FileSystem::setChangeListener([&changes] { ++changes; });
    const std::string file = dir_ + "/a.json";
    EXPECT_TRUE(FileSystem::writeAtomic(file, "{}"));
    EXPECT_EQ(changes, 1);
    EXPECT_TRUE(FileSystem::rename(file, dir_ + "/b.json"));
    EXPECT_EQ(changes, 2);
    EXPECT_TRUE(FileSystem::remove(dir_ + "/b.json"));
    EXPECT_EQ(changes, 3);

    std::string reason;
    EXPECT_FALSE(FileSystem::remove(dir_ + "/b.json"));  // nothing there any more
    {
        // Only the step is named; the kind and the error are left to the defaults of Fault. The
        // save gets as far as the rename, the point at which the target would have changed.
        FaultyFileOps disk(FaultyFileOps::Fault{.step = Step::Rename});
        EXPECT_FALSE(FileSystem::writeAtomic(file, "{}", &reason));
    }
    EXPECT_FALSE(FileSystem::writeAtomic(dir_, "{}", &reason));  // a folder is refused
    // Still 3 after a remove of nothing, a failed rename and a refused target.
    EXPECT_EQ(changes, 3);
}

}  // namespace

// Every injected fault at every step of a save: the old file stays byte for byte (only a failed folder
// sync comes after the rename), a failure is logged once and never reported as success, a dead process
// logs nothing and what it leaves is cleaned up by the next start, and the next save that can succeed does.
TEST_F(FileSystemTest, EveryDiskFaultAtEveryStepKeepsTheOldFileAndIsReportedOnce) {
    const std::string file = path("SaveFile.json");
    const std::string oldText = std::string(300, 'o');
    const std::string newText = std::string(5000, 'n');
    struct Fault {
        const char* name;
        Kind kind;
        int error;
    };
    // The two deaths carry error 0 because a dead process reports no reason; that field is
    // compared only for faults that return to the caller.
    const Fault faults[] = {
        {"EIO", Kind::Fail, EIO},         {"ENOSPC", Kind::Fail, ENOSPC},
        {"read-only", Kind::Fail, EROFS}, {"short write, then full", Kind::ShortWrite, ENOSPC},
        {"killed", Kind::Crash, 0},       {"power cut", Kind::PowerCut, 0},
    };
    const Step steps[] = {Step::Create, Step::Write, Step::Sync, Step::Close, Step::Rename, Step::SyncFolder};
    for (const Fault& f : faults) {
        for (Step step : steps) {
            // A short count can only come from a write, so this kind runs at one step. The other
            // five run at all six, which makes 31 combinations.
            if (f.kind == Kind::ShortWrite && step != Step::Write) continue;
            SCOPED_TRACE(std::string(f.name) + " at " + stepName(step));
            // Each combination starts from an empty folder holding only the old save, so the
            // listings below cannot be upset by the one before.
            std::filesystem::remove_all(dir_);
            std::filesystem::create_directories(dir_);
            ASSERT_TRUE(FileSystem::writeAtomic(file, oldText));

            auto disk = std::make_unique<FaultyFileOps>(FaultyFileOps::Fault{step, f.kind, f.error});
            LogCapture log;
            EXPECT_FALSE(FileSystem::writeAtomic(file, newText)) << "no false success";
            // Done before any check, so that the reads, the cleanup and the second save do not go
            // through the faulty disk.
            disk.reset();

            const bool dies = f.kind == Kind::Crash || f.kind == Kind::PowerCut;
            // Past the rename only a power cut can bring the old file back.
            const bool renamed = step == Step::SyncFolder && f.kind != Kind::PowerCut;
            // With EIO at the folder sync, for example, the save returned false yet the new text
            // is already in place, because the rename came first. Failure therefore does not mean
            // that the old contents are still there.
            EXPECT_EQ(FileSystem::readText(file), renamed ? newText : oldText);
            if (dies) {
                EXPECT_TRUE(log.lines().empty()) << "a dead process logs nothing";
            } else {
                ASSERT_EQ(log.lines().size(), 1u);
                EXPECT_EQ(log.lines()[0].level, LogLevel::Error);
                EXPECT_THAT(log.lines()[0].text, StartsWith(file + ": "));
                // The system's own text for the injected error must reach the log, so that a full
                // disk can be told from a read-only one.
                EXPECT_THAT(log.lines()[0].text, HasSubstr(std::strerror(f.error)));
                EXPECT_THAT(entries(), ElementsAre("SaveFile.json"))
                    << "a failed save cleans up after itself";
            }
            // The next start clears what a dead writer left, and the next save goes through.
            FileSystem::removeStaleTemporaries(file);
            EXPECT_THAT(entries(), ElementsAre("SaveFile.json"));
            // Succeeds also where the new text is already in place; the save then finds nothing to
            // change.
            EXPECT_TRUE(FileSystem::writeAtomic(file, newText));
            EXPECT_EQ(FileSystem::readText(file), newText);
        }
    }
}

// A save with nothing changed leaves the file alone: not a step of the write runs, so a disk that would
// fail any of them is never asked, nothing is said and nothing is reported changed; new contents still are.
TEST_F(FileSystemTest, AnUnchangedFileIsLeftAsItIsWhateverTheDiskWouldDo) {
    const std::string file = path("SaveFile.json");
    ASSERT_TRUE(FileSystem::writeAtomic(file, "same"));
    int changes = 0;
    FileSystem::setChangeListener([&changes] { ++changes; });
    // A fault that is armed but never met proves the step was not run, so every step gets its own
    // turn.
    for (Step step : {Step::Create, Step::Write, Step::Sync, Step::Close, Step::Rename, Step::SyncFolder}) {
        SCOPED_TRACE(stepName(step));
        {
            FaultyFileOps disk(FaultyFileOps::Fault{step, Kind::Fail, EIO});
            LogCapture log;
            EXPECT_TRUE(FileSystem::writeAtomic(file, "same"));
            EXPECT_TRUE(log.lines().empty());
            EXPECT_EQ(changes, 0);
            // Shows that the fault really was armed; without it the silent success above would
            // prove nothing.
            EXPECT_FALSE(FileSystem::writeAtomic(file, "other")) << "new contents meet the disk";
        }
        // The folder sync is the one step after the rename, so only there has the failed save
        // already replaced the file.
        EXPECT_EQ(FileSystem::readText(file), step == Step::SyncFolder ? "other" : "same");
        // Puts the starting contents back for the next step. The counter is reset afterwards
        // because this write may itself count as a change.
        ASSERT_TRUE(FileSystem::writeAtomic(file, "same"));
        changes = 0;
    }
}

TEST_F(FileSystemTest, ShortWritesThatGoOnAreFinishedNotLost) {
    const std::string file = path("SaveFile.json");
    {
        // Error 0 makes the write come back short once without failing, unlike the ENOSPC case in
        // the fault table. The save has to go on from where the write stopped until all 5000 bytes
        // are out.
        FaultyFileOps disk(FaultyFileOps::Fault{Step::Write, Kind::ShortWrite, 0});
        EXPECT_TRUE(FileSystem::writeAtomic(file, std::string(5000, 'n')));
    }
    EXPECT_EQ(FileSystem::readText(file), std::string(5000, 'n'));
}

TEST_F(FileSystemTest, StaleTemporariesGoButALiveWritersStays) {
    const std::string file = path("SaveFile.json");
    ASSERT_TRUE(FileSystem::writeAtomic(file, "old"));
    // Two killed writers' leftovers, a live writer's locked temporary, and names that only look alike.
    for (const char* name : {"SaveFile.json.tmp.aaaaaa", "SaveFile.json.tmp.bbbbbb",
                             "SaveFile.json.tmp.toolong", "Other.json.tmp.cccccc"}) {
        ASSERT_TRUE(FileSystem::writeAtomic(path(name), "partial"));
    }
    const std::string live = path("SaveFile.json.tmp.dddddd");
    // Opened directly and kept open, since an flock lasts only as long as its open file; closing
    // it early would make this look like a dead writer's leftover.
    int fd = ::open(live.c_str(), O_WRONLY | O_CREAT, 0644);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::flock(fd, LOCK_EX), 0);
    // The lock is the writer's process: ask from another one, as a second start of the game would.
    pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    // The number of files removed travels back as the exit code. _exit ends the child at once, so
    // it neither runs the fixture's TearDown nor deletes the folder the parent is still using.
    if (pid == 0) ::_exit(FileSystem::removeStaleTemporaries(file));
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ::close(fd);
    // Two: aaaaaa and bbbbbb. The locked dddddd has a matching name and is spared only because of
    // its lock.
    EXPECT_EQ(WEXITSTATUS(status), 2);
    EXPECT_THAT(entries(), ElementsAre("Other.json.tmp.cccccc", "SaveFile.json", "SaveFile.json.tmp.dddddd",
                                       "SaveFile.json.tmp.toolong"));
}

TEST_F(FileSystemTest, ReadsRefuseWhatIsNoFileOfOursWithoutHanging) {
    const std::string fifo = path("fifo");
    // Nothing ever writes to this FIFO, so a plain blocking open for reading would wait forever
    // and the test would hang instead of failing.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::string big = path("big");
    ASSERT_TRUE(FileSystem::writeAtomic(big, std::string(2000, 'b')));
    struct Case {
        std::string path;
        std::size_t maxBytes;
        const char* reason;
    };
    // The two devices never reach an end of file, so reading them until the end is not an option.
    // The last row is an ordinary file of 2000 bytes that fails on size alone, and its reason
    // gives both the limit and the real size.
    const Case cases[] = {
        {fifo, 1000, "not a regular file"},
        {"/dev/zero", 1000, "not a regular file"},
        {"/dev/urandom", 1000, "not a regular file"},
        {dir_, 1000, "Is a directory"},
        {big, 1000, "expected at most 1000 bytes, got 2000 bytes"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        std::string reason;
        // The limit is passed per call; the tests above leave it out and get the default.
        EXPECT_FALSE(FileSystem::readText(c.path, &reason, c.maxBytes));
        EXPECT_EQ(reason, c.reason);
    }
    // A save aimed at a device or a FIFO does not replace it.
    LogCapture log;
    EXPECT_FALSE(FileSystem::writeAtomic(fifo, "x"));
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_THAT(log.lines()[0].text, HasSubstr("not a regular file"));
    struct stat info {};
    ASSERT_EQ(::stat(fifo.c_str(), &info), 0);
    // The rename of an atomic save would put a regular file in the FIFO's place, so the type is
    // checked and not just that the name exists.
    EXPECT_TRUE(S_ISFIFO(info.st_mode));
}

TEST_F(FileSystemTest, FolderThatCannotBeMadeIsAReasonNotAnException) {
    // A name over 255 bytes, a loop of links, a parent that is a file: each a reason, never a throw.
    const std::string longName = path(std::string(300, 'x'));
    ::symlink(path("loop-b").c_str(), path("loop-a").c_str());
    ::symlink(path("loop-a").c_str(), path("loop-b").c_str());
    ASSERT_TRUE(FileSystem::writeAtomic(path("file"), "f"));
    // The links point at each other, so resolving loop-a never ends and the system gives up with
    // an error. The loop hands over all three paths in turn, and an exception from any of them
    // would fail the test.
    for (const std::string& bad : {longName, path("loop-a/sub"), path("file/sub")}) {
        SCOPED_TRACE(bad);
        std::string reason;
        EXPECT_FALSE(FileSystem::createDirectories(bad, &reason));
        EXPECT_FALSE(reason.empty());
    }
}
