#include <gtest/gtest.h>

#include <atomic>
#include <thread>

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
    EXPECT_EQ(second, 0);
    engine.tick(1.0f / 60.0f);
    EXPECT_EQ(second, 1);
}
