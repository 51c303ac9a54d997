// Saves off the frame: the writer thread writes each file atomically, the newest text of a file wins,
// every request is answered on the main thread once its write landed or failed, and nothing is lost
// when the run ends.

#include "platform/storage/SaveWriter.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <future>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/MainThread.h"
#include "platform/storage/FaultyFileOps.h"
#include "platform/storage/FileSystem.h"

using ::testing::HasSubstr;

namespace {

// Each test body owns its Engine as a local, so the run has ended, and its writes with it, before
// TearDown takes away disk_ and the folder.
class SaveWriterTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto dir = FileSystem::createTempDirectory("waymark-writer");
        ASSERT_TRUE(dir);
        dir_ = *dir;
    }
    void TearDown() override {
        disk_.reset();
        std::filesystem::remove_all(dir_);
    }
    std::string path(const std::string& name) const { return FileSystem::join(dir_, name); }
    // A file that cannot be read gives "(none)", so a missing file fails a comparison with
    // readable text and is not mistaken for an empty one.
    static std::string contents(const std::string& p) {
        auto bytes = FileSystem::readBytes(p);
        return bytes ? std::string(bytes->begin(), bytes->end()) : std::string("(none)");
    }

    // The thread is the one the answer ran on, kept so a test can compare it with its own.
    struct Answer {
        bool written;
        std::string reason;
        std::thread::id thread;
    };
    // The vector is held by reference and filled without a lock. That relies on answers coming on
    // the test's own thread, and on each of them having come before the vector goes out of scope.
    SaveWriter::Answer record(std::vector<Answer>& into) {
        return [&into](bool written, const std::string& reason) {
            into.push_back({written, reason, std::this_thread::get_id()});
        };
    }

    // A first write of "first" to save.json, held in the middle until releaseFirstWrite(), so that what
    // is asked meanwhile waits behind it. Returns once the writer holds it.
    void submitHeldFirstWrite(SaveWriter& writer, std::vector<Answer>& answers) {
        disk_ = std::make_unique<FaultyFileOps>();
        // The exchange lets just the first call see false and wait; later calls pass straight
        // through. Returning false each time means no write is made to fail, only delayed.
        disk_->dieWhen([this](std::size_t) {
            if (!holding_.exchange(true)) released_.wait();
            return false;
        });
        writer.submit(path("save.json"), "first", record(answers));
        while (!holding_) std::this_thread::yield();
    }
    // A promise can be set only once, so a test can hold and release one write. A test that holds
    // one must call this before it flushes, or the flush would wait for a write that cannot go on.
    void releaseFirstWrite() { release_.set_value(); }

    std::string dir_;
    std::unique_ptr<FaultyFileOps> disk_;
    std::promise<void> release_;
    // Built from release_, so it has to stay declared after it: members are initialized in the
    // order of declaration.
    std::shared_future<void> released_ = release_.get_future().share();
    std::atomic<bool> holding_{false};
};

TEST_F(SaveWriterTest, TheNewestTextOfAFileWinsAndEveryRequestIsAnsweredOnTheMainThread) {
    Engine engine;
    SaveWriter& writer = SaveWriter::current();
    // The first write is held in the middle, so the next three all wait behind it.
    std::vector<Answer> answers;
    submitHeldFirstWrite(writer, answers);
    // All three wait for the same path, so "second" and "third" are replaced before their turn and
    // "fourth" is what gets written.
    for (const char* text : {"second", "third", "fourth"})
        writer.submit(path("save.json"), text, record(answers));
    writer.submit(path("other.json"), "apart", record(answers));
    EXPECT_TRUE(answers.empty()) << "nothing is answered while the frame goes on";
    releaseFirstWrite();
    writer.flush();

    // One answer for the held write, three for the texts queued behind it and one for other.json.
    // The replaced texts count as written too, because a newer text of their file landed.
    ASSERT_EQ(answers.size(), 5u);
    for (const Answer& a : answers) {
        EXPECT_TRUE(a.written);
        EXPECT_EQ(a.thread, std::this_thread::get_id());
    }
    EXPECT_EQ(contents(path("save.json")), "fourth");
    EXPECT_EQ(contents(path("other.json")), "apart");
}

TEST_F(SaveWriterTest, AnswersOfWritesDoneDuringAFrameComeAtTheNextFrame) {
    Engine engine;
    std::vector<Answer> answers;
    SaveWriter::current().submit(path("save.json"), "text", record(answers));
    // Waits for the disk only and hands out no answers; the tick below does that.
    SaveWriter::waitForAll();
    EXPECT_TRUE(answers.empty()) << "landed, but not yet answered";
    engine.tick(1.0f / 60.0f);
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_TRUE(answers[0].written);
    EXPECT_EQ(contents(path("save.json")), "text");
}

TEST_F(SaveWriterTest, AFailedWriteIsAnsweredWithItsReasonAndKeepsTheOldFile) {
    Engine engine;
    ASSERT_TRUE(FileSystem::writeAtomic(path("save.json"), "old"));
    // A folder with something in it stands where the file should go, so the finished text cannot
    // be put in its place.
    std::filesystem::create_directories(path("taken/inside"));
    std::vector<Answer> answers;
    SaveWriter::current().submit(path("taken"), "new", record(answers));
    // The parent folder does not exist and the writer is expected to fail, not to create it.
    SaveWriter::current().submit(path("no-such-folder/save.json"), "new", record(answers));
    SaveWriter::current().flush();
    ASSERT_EQ(answers.size(), 2u);
    EXPECT_FALSE(answers[0].written);
    EXPECT_THAT(answers[0].reason, HasSubstr("Is a directory"));
    EXPECT_FALSE(answers[1].written);
    EXPECT_EQ(contents(path("save.json")), "old");
    EXPECT_TRUE(std::filesystem::exists(path("taken/inside")));
}

TEST_F(SaveWriterTest, ARunThatEndsWaitsForItsWritesToLand) {
    {
        Engine engine;
        // Asked far faster than a disk need follow, so some versions may be replaced while they
        // wait. Only the last, 49, has to be there once the Engine's scope closes.
        for (int i = 0; i < 50; ++i) {
            SaveWriter::current().submit(path("save.json"), "version " + std::to_string(i),
                                         [](bool, const std::string&) {});
        }
    }
    EXPECT_EQ(contents(path("save.json")), "version 49");
    // Atomic writes go through a temporary file, so anything here besides save.json would be a
    // leftover of one.
    for (const auto& entry : std::filesystem::directory_iterator(dir_)) {
        EXPECT_EQ(entry.path().filename(), "save.json") << "no temporary is left";
    }
}

}  // namespace

TEST_F(SaveWriterTest, AnAnswerThatSavesAndWaitsAgainLeavesNoAnswerOutOrTwice) {
    Engine engine;
    SaveWriter& writer = SaveWriter::current();
    std::vector<std::string> answered;
    // The list is cleared each round, so an answer left over from one round would show up as an
    // extra entry in the next.
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        answered.clear();
        writer.submit(path("a.json"), "a", [&](bool, const std::string&) {
            answered.push_back("a");
            // A save from inside an answer that waits for it at once, as a reset does.
            writer.submit(path("c.json"), "c", [&](bool, const std::string&) { answered.push_back("c"); });
            writer.flush();
        });
        writer.submit(path("b.json"), "b", [&](bool, const std::string&) { answered.push_back("b"); });
        // Lets both a and b land first, so both answers are due when the flush starts and the
        // order does not depend on the disk's speed.
        writer.waitUntilWritten();
        writer.flush();
        // Nothing is due any more; an answer handed out twice would appear here.
        writer.flush();
        // c is asked last but comes before b, because the flush inside a's answer finishes c
        // before a's answer returns.
        EXPECT_EQ(answered, (std::vector<std::string>{"a", "c", "b"}));
        EXPECT_EQ(contents(path("c.json")), "c");
    }
}

TEST_F(SaveWriterTest, AMadeTextIsMadeOnTheWritersThreadWhenItsTurnComesAndAPlainTextCanReplaceIt) {
    Engine engine;
    SaveWriter& writer = SaveWriter::current();
    std::vector<Answer> answers;
    // With the writer held on "first", neither made text can be made until the release, which
    // leaves time to change the state and to replace made.json.
    submitHeldFirstWrite(writer, answers);
    // Made when the write comes, not when asked: the newest state then is what lands.
    std::atomic<int> state{1};
    std::vector<std::thread::id> makers;
    writer.submitMade(
        path("save.json"),
        [&](std::string& text) {
            makers.push_back(std::this_thread::get_id());
            text = "state " + std::to_string(state.load());
        },
        record(answers));
    // Changed after the request but before the release: "state 1" on the disk would mean the text
    // was made too early.
    state = 2;
    writer.submitMade(
        path("made.json"), [](std::string& text) { text = "made"; }, record(answers));
    writer.submit(path("made.json"), "plain wins", record(answers));
    releaseFirstWrite();
    writer.flush();
    EXPECT_EQ(contents(path("save.json")), "state 2");
    EXPECT_EQ(contents(path("made.json")), "plain wins") << "the newest request of a file wins, made or not";
    // Reading makers without a lock is fine here, since the flush has waited for the write that
    // filled it.
    ASSERT_EQ(makers.size(), 1u);
    EXPECT_NE(makers[0], std::this_thread::get_id());
    // The held write, the two made texts and the plain one. The made text that was replaced is
    // answered as well.
    ASSERT_EQ(answers.size(), 4u);
    for (const Answer& a : answers) {
        EXPECT_TRUE(a.written);
        EXPECT_EQ(a.thread, std::this_thread::get_id());
    }
}
