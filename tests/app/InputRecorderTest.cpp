// Where a recording can go: refused before the session when its file cannot be written, and kept in
// the temporary folder when the disk fails at the close, so that no session is lost.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "app/InputRecorder.h"
#include "platform/core/Engine.h"
#include "platform/log/Log.h"

using ::testing::HasSubstr;

namespace {

namespace fs = std::filesystem;

// Checks the two ends of saving a recording: the test of the target path before a session, and the
// rescue when the write at the end fails. Folder gives both tests a scratch directory named by the
// process id, emptied on entry and deleted with its object. In the first test it holds the places
// to refuse; in the second its early destruction is what makes the write fail. Two Folders alive
// at once in one process would share one path.
struct Folder {
    fs::path path = fs::temp_directory_path() / ("waymark-recorder-" + std::to_string(::getpid()));
    Folder() {
        fs::remove_all(path);
        fs::create_directories(path);
    }
    ~Folder() { fs::remove_all(path); }
};

TEST(InputRecorderTest, APlaceARecordingCannotBeWrittenIsRefusedBeforeTheSessionWithoutWaiting) {
    Folder dir;
    // Opening a FIFO for writing normally blocks until a reader comes, so a check that simply
    // opened the path would hang this test.
    ASSERT_EQ(::mkfifo((dir.path / "fifo").c_str(), 0600), 0);
    std::ofstream(dir.path / "old.json") << "{}";
    std::ofstream(dir.path / "a-file") << "not a folder";
    struct Case {
        const char* name;
        std::string path;
        const char* why;  // empty: it can be written
    };
    const Case cases[] = {
        {"a folder", dir.path.string(), "it is a folder"},
        {"a missing folder", (dir.path / "missing" / "rec.json").string(), "No such file or directory"},
        {"a file where the folder should be", (dir.path / "a-file" / "rec.json").string(), "Not a directory"},
        {"a read-only place", "/proc/waymark-rec.json", "takes no new file"},
        {"a FIFO with no reader", (dir.path / "fifo").string(), "it is not a regular file"},
        {"a device", "/dev/null", "it is not a regular file"},
        {"a new file", (dir.path / "rec.json").string(), ""},
        {"a file there already", (dir.path / "old.json").string(), ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto why = InputRecorder::cannotWrite(c.path);
        // cannotWrite() gives no value for a path that can be written; an empty why starts with
        // its terminating zero and so takes the other branch.
        if (*c.why) {
            ASSERT_TRUE(why.has_value());
            EXPECT_THAT(*why, HasSubstr(c.why));
        } else {
            EXPECT_FALSE(why.has_value()) << *why;
        }
    }
    // The three are fifo, old.json and a-file; a fourth would be a trial file that the check had
    // left.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path), fs::directory_iterator()), 3)
        << "the check leaves nothing behind";
    EXPECT_FALSE(fs::exists(dir.path / "rec.json"));
}

TEST(InputRecorderTest, ARecordingTheDiskRefusesAtTheCloseIsKeptInTheTemporaryFolderAndNamed) {
    Engine engine;
    LogCapture log;
    InputRecorder recorder;
    recorder.frame(0, 1.0f / 60.0f, {}, {540, 960});
    const InputEvent tap[] = {InputEvent::pointerDown({10, 20}), InputEvent::pointerUp({10, 20})};
    recorder.frame(1, 1.0f / 60.0f, tap, {540, 960});
    std::string target;
    {
        Folder gone;  // accepted at the start, then taken away during the session
        target = (gone.path / "rec.json").string();
        ASSERT_FALSE(InputRecorder::cannotWrite(target).has_value());
    }
    // The folder went at the end of the block, so the target's parent no longer exists and the
    // write has to fall back.
    EXPECT_FALSE(recorder.write(target));
    ASSERT_EQ(log.lines().size(), 1u);
    const std::string line = log.lines()[0].text;
    EXPECT_THAT(line, HasSubstr(target));
    const std::string marker = "the recording is kept in ";
    const auto at = line.find(marker);
    ASSERT_NE(at, std::string::npos) << line;
    // The path must be the last thing on the log line, as the whole rest of the line is taken for
    // it.
    const std::string kept = line.substr(at + marker.size());
    std::ifstream in(kept);
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_EQ(text.str(), recorder.text()) << "the whole session, as it would have been written";
    // The kept file lies outside a Folder, so no destructor clears it away.
    fs::remove(kept);
}

}  // namespace
