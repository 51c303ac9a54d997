#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <string>
#include <thread>
#include <vector>

#include "platform/core/Engine.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;

struct Loader : Component {
    // Taken when the component is built, so a Loader has to be created on the test's main thread
    // for the labels to be right.
    std::thread::id mainThread = std::this_thread::get_id();
    std::vector<std::string> seen;  // written on the main thread only, or while the main thread waits
    std::thread::id workerThread;
    // Atomic because the worker sets it while the main thread polls it.
    std::atomic<bool> onWorker{false};

    // Gives entries such as "main@main#7" or "begin@worker". The frame count is read on the main
    // thread only.
    void note(const std::string& what) {
        const bool main = std::this_thread::get_id() == mainThread;
        seen.push_back(what + (main ? "@main" : "@worker") +
                       (main ? "#" + std::to_string(Time::frameCount()) : ""));
    }

    Routine task() {
        note("begin");
        co_await toMainThread();
        note("main");
        co_await nextFrame();
        note("next frame");
        co_await toWorker();
        note("worker again");
    }
    // Raises the flag before sleeping, so the test can act while the work is surely under way. An
    // entry in seen would mean that the main-thread part was reached.
    Routine slowOnWorker(std::chrono::milliseconds work) {
        onWorker = true;
        std::this_thread::sleep_for(work);
        co_await toMainThread();
        note("back");
    }
};

// The ten-second limit keeps a stuck routine from hanging the run. Reaching it is not reported
// here; the checks after the call have to notice. The short sleep gives the worker time to run
// between ticks.
void tickUntil(Engine& engine, const std::function<bool()>& done) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!done() && std::chrono::steady_clock::now() < deadline) {
        engine.tick(kFrame);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

TEST(BackgroundTaskTest, StartsOnAWorkerAndMovesToTheMainThreadBetweenFrames) {
    Engine engine;
    auto& loader = engine.createObject("Loader").addComponent<Loader>();
    const int startFrame = Time::frameCount();
    RoutineId id = loader.startBackgroundTask(loader.task());
    ASSERT_NE(id, 0u);
    tickUntil(engine, [&] { return !engine.routines().isRunning(id); });
    ASSERT_EQ(loader.seen.size(), 4u);
    EXPECT_EQ(loader.seen[0], "begin@worker");
    // The main-thread part runs in a routine step after the start, and waits go by frames there.
    const int mainFrame = std::stoi(loader.seen[1].substr(loader.seen[1].find('#') + 1));
    EXPECT_EQ(loader.seen[1], "main@main#" + std::to_string(mainFrame));
    EXPECT_GT(mainFrame, startFrame);
    // nextFrame() resumes exactly one frame later, so if "main" ran in frame 7, this entry must
    // say 8.
    EXPECT_EQ(loader.seen[2], "next frame@main#" + std::to_string(mainFrame + 1));
    EXPECT_EQ(loader.seen[3], "worker again@worker");
}

// How many worker parts the calling thread has run: a thread made for one trip has run only that one.
thread_local int partsOnThisThread = 0;

struct Traveller : Component {
    std::vector<int> partsSeen;  // written on the worker while the routine is away, read once it is back
    Routine trips(int count) {
        for (int i = 0; i < count; ++i) {
            co_await toWorker();
            partsSeen.push_back(++partsOnThisThread);
            co_await toMainThread();
            co_await nextFrame();
        }
    }
};

TEST(BackgroundTaskTest, EveryTripToTheWorkerGoesToTheSameKeptThread) {
    Engine engine;
    auto& a = engine.createObject("A").addComponent<Traveller>();
    auto& b = engine.createObject("B").addComponent<Traveller>();
    // Two routines travelling in the same frames share the one thread, each part in turn.
    const RoutineId first = a.startRoutine(a.trips(4));
    const RoutineId second = b.startRoutine(b.trips(4));
    tickUntil(engine,
              [&] { return !engine.routines().isRunning(first) && !engine.routines().isRunning(second); });
    ASSERT_EQ(a.partsSeen.size(), 4u);
    ASSERT_EQ(b.partsSeen.size(), 4u);
    std::vector<int> all = a.partsSeen;
    all.insert(all.end(), b.partsSeen.begin(), b.partsSeen.end());
    std::sort(all.begin(), all.end());
    const std::vector<int> expected = {1, 2, 3, 4, 5, 6, 7, 8};
    EXPECT_EQ(all, expected) << "each trip must find the parts before it on its thread";
}

#if defined(__SANITIZE_ADDRESS__)
// The address sanitizer's allocator tells every allocation; the frame's thread counts its own while asked.
// NOLINTBEGIN(bugprone-reserved-identifier)
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*onMalloc)(const volatile void*, std::size_t),
                                                         void (*onFree)(const volatile void*));
// NOLINTEND(bugprone-reserved-identifier)
thread_local bool countingHere = false;
thread_local long long allocationsHere = 0;
void countAllocation(const volatile void*, std::size_t) {
    if (countingHere) ++allocationsHere;
}
void ignoreFree(const volatile void*) {}
#endif

TEST(BackgroundTaskTest, TripsToTheWorkerAfterTheFirstMakeNoAllocationOnTheFrameThread) {
#if defined(__SANITIZE_ADDRESS__)
    static const int installed = __sanitizer_install_malloc_and_free_hooks(countAllocation, ignoreFree);
    ASSERT_NE(installed, 0);
    Engine engine;
    auto& traveller = engine.createObject("Traveller").addComponent<Traveller>();
    traveller.partsSeen.reserve(16);
    const RoutineId id = traveller.startRoutine(traveller.trips(12));
    tickUntil(engine, [&] { return traveller.partsSeen.size() >= 2; });  // the thread is made by now
    allocationsHere = 0;
    countingHere = true;
    tickUntil(engine, [&] { return !engine.routines().isRunning(id); });
    countingHere = false;
    EXPECT_EQ(traveller.partsSeen.size(), 12u);
    EXPECT_EQ(allocationsHere, 0) << "the frames that sent and took back the last ten trips";
#else
    GTEST_SKIP() << "counted through the address sanitizer's allocator";
#endif
}

TEST(BackgroundTaskTest, StoppedOrOrphanedWhileOnAWorkerEndsWhenHandedBack) {
    {
        Engine engine;
        auto& loader = engine.createObject("Loader").addComponent<Loader>();
        RoutineId id = loader.startBackgroundTask(loader.slowOnWorker(std::chrono::milliseconds(50)));
        tickUntil(engine, [&] { return loader.onWorker.load(); });
        loader.stopRoutine(id);
        // The routine counts as stopped at once, even though its worker is still asleep.
        EXPECT_FALSE(engine.routines().isRunning(id));
        // Handed back after its sleep: it ends there, never reaching its main-thread part.
        const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(300);
        // 300 ms is well past the 50 ms of work, so the hand-over takes place while the engine is
        // still ticking.
        tickUntil(engine, [&] { return std::chrono::steady_clock::now() > until; });
        EXPECT_TRUE(loader.seen.empty());
    }
    {
        // The owner goes while its task sleeps on the worker; the engine then ends, joining the thread.
        Engine engine;
        GameObject& object = engine.createObject("Loader");
        auto& loader = object.addComponent<Loader>();
        loader.startBackgroundTask(loader.slowOnWorker(std::chrono::milliseconds(100)));
        tickUntil(engine, [&] { return loader.onWorker.load(); });
        engine.destroyImmediate(object);
        // One more tick with the owner gone and the routine not yet handed back; neither this nor
        // the engine's end may touch the destroyed Loader.
        engine.tick(kFrame);
    }
}

}  // namespace
