/*
 * Checks the queue through which other threads hand work to the thread that ticks an engine.
 * MainThread::post stores a function for one engine, and that engine's tick, or an explicit drain,
 * runs it on the calling thread. A thread begun with startWorker stays tied to the engine that was
 * current at that moment. Results can therefore be plain variables, while what the threads
 * themselves share is atomic.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/MainThread.h"

TEST(MainThreadTest, WorkPostedFromWorkersRunsOnTheFrameInPostingOrder) {
    std::vector<int> ran;
    Engine engine;
    std::thread worker([&] {
        for (int i = 0; i < 100; ++i) MainThread::post([&ran, i] { ran.push_back(i); });
    });
    worker.join();
    EXPECT_TRUE(ran.empty());
    engine.tick(1.0f / 60.0f);
    ASSERT_EQ(ran.size(), 100u);
    for (int i = 0; i < 100; ++i) EXPECT_EQ(ran[i], i);
}

TEST(MainThreadTest, WorkPostedWhileDrainingWaitsForTheNextFrame) {
    Engine engine;
    int second = 0;
    MainThread::post([&] { MainThread::post([&] { ++second; }); });
    engine.tick(1.0f / 60.0f);
    // Work that posts itself again would otherwise keep a single frame busy for ever.
    EXPECT_EQ(second, 0);
    engine.tick(1.0f / 60.0f);
    EXPECT_EQ(second, 1);
}

TEST(MainThreadTest, ADrainInsidePostedWorkRunsWhatCameSinceAndTheOuterBatchGoesOn) {
    Engine engine;
    std::vector<std::string> ran;
    MainThread::post([&] {
        ran.push_back("a");
        MainThread::post([&] { ran.push_back("posted by a"); });
        MainThread::drain();  // a step that waits for what was posted, as a flush of the writer does
        ran.push_back("a again");
    });
    MainThread::post([&] { ran.push_back("b"); });
    engine.tick(1.0f / 60.0f);
    engine.tick(1.0f / 60.0f);
    // The inner drain runs only what was posted since the batch was taken, so "b", already in that
    // batch, keeps its place after "a again". The second tick shows that nothing runs twice.
    EXPECT_EQ(ran, (std::vector<std::string>{"a", "posted by a", "a again", "b"}));
}

TEST(MainThreadTest, ManyWorkersPostingAtOnceLoseNothing) {
    Engine engine;
    std::atomic<int> posted{0};
    int ran = 0;
    std::vector<std::thread> workers;
    for (int w = 0; w < 4; ++w) {
        workers.push_back(MainThread::startWorker([&] {
            for (int i = 0; i < 500; ++i) {
                MainThread::post([&ran] { ++ran; });
                // Counted after the post, so a count of 2000 means that all of the posts (4
                // workers of 500) are in the queue.
                ++posted;
            }
        }));
    }
    // The frame loop drains while the workers still post: each post lands in this frame or the next.
    while (posted < 2000) engine.tick(1.0f / 60.0f);
    for (auto& w : workers) w.join();
    // Picks up posts that came in after the loop's last drain.
    engine.tick(1.0f / 60.0f);
    EXPECT_EQ(ran, 2000);
}

TEST(MainThreadTest, AWorkerPostsToTheEngineItWasStartedForEvenWhenAnotherIsCurrent) {
    Engine first;
    int ranOnFirst = 0;
    std::atomic<bool> go{false};
    std::thread worker = MainThread::startWorker([&] {
        while (!go) std::this_thread::yield();
        MainThread::post([&] { ++ranOnFirst; });
    });
    {
        Engine second;
        go = true;
        // Joined before the tick, so the post has surely been made and a count of 0 means it went
        // elsewhere, not that it was late.
        worker.join();
        second.tick(1.0f / 60.0f);
        EXPECT_EQ(ranOnFirst, 0) << "the newer engine does not run the first one's work";
        EXPECT_EQ(MainThread::pending(), 0u);
    }
    first.tick(1.0f / 60.0f);
    EXPECT_EQ(ranOnFirst, 1);
}

TEST(MainThreadTest, WorkForAnEngineThatHasEndedIsDroppedNotRun) {
    auto alive = std::make_shared<int>(0);
    std::weak_ptr<int> watch = alive;
    bool ran = false;
    std::atomic<bool> go{false};
    std::thread late;
    {
        Engine ended;
        MainThread::post([&ran, alive] { ran = true; });  // waiting when its engine ends
        // The queued function now holds the last reference, so watch expires only when that
        // function is destroyed.
        alive.reset();
        late = MainThread::startWorker([&] {
            while (!go) std::this_thread::yield();
            MainThread::post([&ran] { ran = true; });
        });
    }
    EXPECT_TRUE(watch.expired()) << "waiting work is thrown away with its engine";
    Engine next;
    // Let go only once its own engine has ended and another is current, so the post must not fall
    // through to the new one.
    go = true;
    late.join();
    next.tick(1.0f / 60.0f);
    EXPECT_FALSE(ran);
    EXPECT_EQ(MainThread::pending(), 0u);
}
