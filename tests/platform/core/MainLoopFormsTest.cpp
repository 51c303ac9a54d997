// Where a program may start no threads (a browser page that is not cross-origin isolated), the work that
// has a thread of its own elsewhere takes a main-loop form: the background tasks' worker parts, the save
// writer and the ad networks' callbacks. Each form keeps its threaded form's order and timing, on the
// main thread alone.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/ads/AdCallbackThread.h"
#include "platform/core/Engine.h"
#include "platform/core/MainThread.h"
#include "platform/storage/FileSystem.h"
#include "platform/storage/SaveWriter.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;

// No threads while it lives, as in the browser.
struct NoWorkers {
    // Made before the engine in the tests that use both, so the engine starts and ends with
    // workers off. The destructor switches them on rather than restoring an earlier setting, so
    // two of these must not be nested.
    NoWorkers() { MainThread::allowWorkers(false); }
    ~NoWorkers() { MainThread::allowWorkers(true); }
    NoWorkers(const NoWorkers&) = delete;
    NoWorkers& operator=(const NoWorkers&) = delete;
};

struct Loader : Component {
    // Taken when the component is constructed, so it has to be added on the thread that counts as
    // main.
    std::thread::id mainThread = std::this_thread::get_id();
    std::vector<std::string> seen;

    void note(const std::string& what) {
        const bool main = std::this_thread::get_id() == mainThread;
        seen.push_back(what + (main ? "@main#" : "@other#") + std::to_string(Time::frameCount()));
    }
    // One note on each side of every switch or wait, so the list shows both the order of the parts
    // and the frame each ran in.
    Routine task() {
        note("begin");
        co_await toMainThread();
        note("main");
        co_await nextFrame();
        note("next frame");
        co_await toWorker();
        note("worker again");
    }
    Routine stoppable() {
        note("begin");
        co_await toMainThread();
        note("main");
    }
};

TEST(MainLoopFormsTest, ABackgroundTaskRunsOnTheMainThreadAndComesBackInALaterFrame) {
    NoWorkers noWorkers;
    ASSERT_FALSE(MainThread::workersAllowed());
    Engine engine;
    auto& loader = engine.createObject("Loader").addComponent<Loader>();
    const RoutineId id = loader.startBackgroundTask(loader.task());
    ASSERT_NE(id, 0u);
    EXPECT_TRUE(loader.seen.empty()) << "the worker part waits for the routine step";
    engine.tick(kFrame);
    ASSERT_EQ(loader.seen.size(), 1u);
    // The first frame number is read out of the note itself, and the later ones are expected
    // relative to it.
    const int first = std::stoi(loader.seen[0].substr(loader.seen[0].find('#') + 1));
    // At most five more frames, so a routine that never ends fails the test instead of hanging it.
    for (int i = 0; i < 5 && engine.routines().isRunning(id); ++i) engine.tick(kFrame);
    EXPECT_FALSE(engine.routines().isRunning(id));
    // If the first part ran in frame 1, the notes carry the frames 1, 2, 3 and 3.
    const std::vector<std::string> expected = {
        "begin@main#" + std::to_string(first),
        "main@main#" + std::to_string(first + 1),  // handed back, then resumed in the next step
        "next frame@main#" + std::to_string(first + 2),
        "worker again@main#" + std::to_string(first + 2),  // the last part runs after that step
    };
    EXPECT_EQ(loader.seen, expected);
}

TEST(MainLoopFormsTest, ABackgroundTaskStoppedBeforeItsWorkerPartRanNeverReachesItsMainThreadPart) {
    NoWorkers noWorkers;
    Engine engine;
    auto& loader = engine.createObject("Loader").addComponent<Loader>();
    const RoutineId id = loader.startBackgroundTask(loader.stoppable());
    // Stopping forgets the id at once but does not take back the waiting worker part. That part
    // still runs on a later tick, and the routine ends where it asks for the main thread, which
    // leaves one note.
    loader.stopRoutine(id);
    EXPECT_FALSE(engine.routines().isRunning(id));
    for (int i = 0; i < 3; ++i) engine.tick(kFrame);
    ASSERT_EQ(loader.seen.size(), 1u);
    EXPECT_EQ(loader.seen[0].substr(0, 10), "begin@main");
}

TEST(MainLoopFormsTest, ARunThatEndsWithAWorkerPartStillToRunDropsItUnrun) {
    NoWorkers noWorkers;
    // Shared, so that the list can be read after the engine is gone.
    auto seen = std::make_shared<std::vector<std::string>>();
    {
        Engine engine;
        auto& loader = engine.createObject("Loader").addComponent<Loader>();
        // The part would outlive the component it was started from: it writes only to what it owns.
        auto task = [](std::shared_ptr<std::vector<std::string>> into) -> Routine {
            into->push_back("worker part");
            co_await toMainThread();
            into->push_back("main part");
        };
        // The list is passed as a parameter by value, which the coroutine keeps in its own frame.
        // A capture would stay in the lambda object, and the coroutine would depend on that
        // object's lifetime. No tick follows, so the part is still waiting when the engine ends.
        loader.startBackgroundTask(task(seen));
    }
    EXPECT_TRUE(seen->empty());  // and the sanitizers see no routine frame left behind
}

class MainLoopSaveWriterTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto dir = FileSystem::createTempDirectory("waymark-main-loop-writer");
        ASSERT_TRUE(dir);
        dir_ = *dir;
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }
    std::string path(const std::string& name) const { return FileSystem::join(dir_, name); }
    static std::string contents(const std::string& p) {
        auto bytes = FileSystem::readBytes(p);
        // A missing file gives a text of its own, so it can't be mistaken for an empty one.
        return bytes ? std::string(bytes->begin(), bytes->end()) : std::string("(none)");
    }
    std::string dir_;
};

TEST_F(MainLoopSaveWriterTest, AFileIsWrittenAsItIsAskedForAndAnsweredAtTheNextFrame) {
    NoWorkers noWorkers;
    Engine engine;
    SaveWriter& writer = SaveWriter::current();
    std::vector<std::string> answers;
    // Holds the list by reference, so each answer has to be delivered before the test returns; the
    // tick and the flush below see to that.
    auto answer = [&answers](bool written, const std::string& reason) {
        answers.push_back(written ? "written" : "not written: " + reason);
    };
    writer.submit(path("save.json"), "first", answer);
    // No tick has passed yet: the write was done inside submit itself.
    EXPECT_EQ(contents(path("save.json")), "first");
    writer.submitMade(
        path("save.json"), [](std::string& text) { text = "made"; }, answer);
    EXPECT_EQ(contents(path("save.json")), "made");
    // The folder does not exist, so this write fails. The failure is reported through the answer,
    // in its turn after the two that succeeded.
    writer.submit(path("no-such-folder/save.json"), "lost", answer);
    EXPECT_TRUE(answers.empty()) << "answers come at the next drain, as the worker's do";
    SaveWriter::waitForAll();  // nothing to wait for: it must return
    engine.tick(kFrame);
    ASSERT_EQ(answers.size(), 3u);
    EXPECT_EQ(answers[0], "written");
    EXPECT_EQ(answers[1], "written");
    EXPECT_EQ(answers[2].substr(0, 13), "not written: ");
    writer.submit(path("save.json"), "last", answer);
    // Delivers the waiting answer without a frame, which brings the count from three to four.
    writer.flush();
    EXPECT_EQ(answers.size(), 4u);
    EXPECT_EQ(contents(path("save.json")), "last");
}

TEST(MainLoopFormsTest, AdCallbacksAreFiredInOrderAtTheFrameTheyAreHandedOver) {
    NoWorkers noWorkers;
    Engine engine;
    AdCallbackThread callbacks;
    std::vector<std::string> fired;
    std::vector<AdTask> batch;
    for (const char* name : {"loaded", "opened", "closed"}) {
        batch.push_back([&fired, name] { fired.emplace_back(name); });
    }
    const auto main = std::this_thread::get_id();
    // The fourth callback tells which thread it was fired on, which the names alone would not
    // show.
    batch.push_back(
        [&fired, main] { fired.push_back(std::this_thread::get_id() == main ? "main" : "other"); });
    callbacks.fire(batch);
    EXPECT_EQ(fired, (std::vector<std::string>{"loaded", "opened", "closed", "main"}));
    EXPECT_EQ(callbacks.fired(), 4u);
    // Firing empties the caller's batch, so the same vector can be filled again. Handing it over
    // empty is allowed and leaves the count at 4.
    EXPECT_TRUE(batch.empty());
    callbacks.waitIdle();  // nothing to wait for: it must return
    callbacks.fire(batch);
    EXPECT_EQ(callbacks.fired(), 4u);
}

TEST(MainLoopFormsTest, WorkersComeBackWhereThereAreThreads) {
    {
        NoWorkers noWorkers;
        EXPECT_FALSE(MainThread::workersAllowed());
    }
    // The guard's destructor has run at the end of the block above.
    EXPECT_TRUE(MainThread::workersAllowed());
}

}  // namespace
