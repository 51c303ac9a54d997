/*
 * Drives routines frame by frame and checks when each part runs. A component notes every step with
 * its frame number, and a helper ticks the engine in sixtieths of a second until a condition
 * holds, so waits can be checked as exact frame counts. The tests cover waits on game time and
 * real time, nesting, conditions, and the ways a routine ends: by itself, by being stopped, or
 * with its owner.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/core/Engine.h"

using ::testing::ElementsAre;

namespace {
constexpr float kFrame = 1.0f / 60.0f;

struct Steps : Component {
    std::vector<std::string> seen;
    void mark(const std::string& s) { seen.push_back(s + "@" + std::to_string(Time::frameCount())); }

    Routine closePanel(float wait) {
        mark("begin");
        co_await seconds(wait);
        mark("waited");
        co_await nextFrame();
        mark("next");
    }
    Routine child() {
        mark("child");
        co_await frames(2);
        mark("child done");
    }
    Routine parent() {
        mark("parent");
        co_await child();
        mark("parent done");
    }
    Routine instant() {
        mark("instant");
        co_return;
    }
    // Stops itself while it is running. The body carries on as far as its next wait and is not
    // resumed from there.
    Routine stopsItself() {
        mark("before stop");
        stopAllRoutines();
        co_await nextFrame();
        mark("never");
    }
};

// Gives back the number of frames ticked, which is maxFrames if the condition never came true, so
// callers still have to check the outcome.
int runUntil(Engine& engine, const std::function<bool()>& done, int maxFrames = 1000) {
    int n = 0;
    while (!done() && n < maxFrames) {
        engine.tick(kFrame);
        ++n;
    }
    return n;
}
}  // namespace

TEST(RoutineTest, RunsToTheFirstWaitAtOnceThenOnGameTime) {
    Engine engine;
    auto& s = GameObject::create("s").addComponent<Steps>();
    engine.tick(kFrame);  // frame 1
    // The first part runs inside this call, before any further tick, hence the note in frame 1.
    s.startRoutine(s.closePanel(0.5f));
    EXPECT_THAT(s.seen, ElementsAre("begin@1"));
    runUntil(engine, [&] { return s.seen.size() == 3; });
    // 0.5 s after frame 1 is frame 31; the next frame is 32.
    EXPECT_THAT(s.seen, ElementsAre("begin@1", "waited@31", "next@32"));
    EXPECT_EQ(engine.routines().runningCount(), 0u);
}

TEST(RoutineTest, WaitsStretchWithTimeScaleAndRealSecondsDoNot) {
    Engine engine;
    auto& s = GameObject::create("s").addComponent<Steps>();
    Time::setTimeScale(0.5f);
    s.startRoutine(s.closePanel(0.5f));
    int frames = runUntil(engine, [&] { return s.seen.size() >= 2; });
    // At half speed each tick adds 1/120 s of game time, so 0.5 s takes 60 ticks.
    EXPECT_EQ(frames, 60);

    struct Real : Component {
        bool done = false;
        Routine wait() {
            co_await realSeconds(0.5f);
            done = true;
        }
    };
    auto& r = GameObject::create("r").addComponent<Real>();
    // Game time stands still now, while real seconds go on with the ticks: 30 ticks of 1/60 s make
    // 0.5 s.
    Time::setTimeScale(0.0f);
    r.startRoutine(r.wait());
    EXPECT_EQ(runUntil(engine, [&] { return r.done; }), 30);
}

TEST(RoutineTest, NestedRoutineResumesItsParent) {
    Engine engine;
    auto& s = GameObject::create("s").addComponent<Steps>();
    s.startRoutine(s.parent());
    runUntil(engine, [&] { return s.seen.size() == 4; });
    ASSERT_EQ(s.seen.size(), 4u);
    EXPECT_EQ(s.seen[0], "parent@0");
    EXPECT_EQ(s.seen[1], "child@0");
    // Both routines began in frame 0, so a wait of two frames ends in frame 2.
    EXPECT_EQ(s.seen[2], "child done@2");
    // Only the start of the note is compared, which leaves the parent's frame open.
    EXPECT_EQ(s.seen[3].rfind("parent done@", 0), 0u);
}

TEST(RoutineTest, EndsWithItsOwnerAndWithDeactivation) {
    Engine engine;
    auto& a = GameObject::create("a");
    auto& s = a.addComponent<Steps>();
    RoutineId id = s.startRoutine(s.closePanel(1.0f));
    EXPECT_TRUE(engine.routines().isRunning(id));
    a.setActive(false);
    EXPECT_FALSE(engine.routines().isRunning(id));
    // Needed for the second half, as an inactive owner can't start a routine.
    a.setActive(true);

    id = s.startRoutine(s.closePanel(1.0f));
    destroy(a);
    engine.tick(kFrame);
    EXPECT_FALSE(engine.routines().isRunning(id));
    EXPECT_EQ(engine.routines().runningCount(), 0u);
}

TEST(RoutineTest, StopByIdStopAllAndSelfStopAreSafe) {
    Engine engine;
    auto& s = GameObject::create("s").addComponent<Steps>();
    RoutineId one = s.startRoutine(s.closePanel(0.1f));
    RoutineId two = s.startRoutine(s.closePanel(0.1f));
    s.stopRoutine(one);
    EXPECT_FALSE(engine.routines().isRunning(one));
    EXPECT_TRUE(engine.routines().isRunning(two));
    s.stopAllRoutines();
    EXPECT_EQ(engine.routines().runningCount(), 0u);

    s.seen.clear();
    // An id of 0 does not always mean a refusal. It is also what a routine gives that is over
    // before startRoutine returns, whether it stopped itself or ran to its end.
    EXPECT_EQ(s.startRoutine(s.stopsItself()), 0u);
    EXPECT_EQ(s.startRoutine(s.instant()), 0u);
    // The condition is never true, so all five frames pass and a wrongly resumed routine would
    // have time to add its note.
    runUntil(
        engine, [] { return false; }, 5);
    EXPECT_THAT(s.seen, ElementsAre("before stop@0", "instant@0"));
}

TEST(RoutineTest, InactiveOwnerCannotStartARoutine) {
    Engine engine;
    auto& a = GameObject::create("a");
    auto& s = a.addComponent<Steps>();
    a.setActive(false);
    EXPECT_EQ(s.startRoutine(s.closePanel(0.1f)), 0u);
    // A refused routine does not run even the part before its first wait.
    EXPECT_TRUE(s.seen.empty());
}

TEST(RoutineTest, WaitUntilChecksOncePerFrame) {
    Engine engine;
    struct Gate : Component {
        bool open = false;
        bool passed = false;
        Routine run() {
            co_await waitUntil([this] { return open; });
            passed = true;
        }
    };
    auto& g = GameObject::create("g").addComponent<Gate>();
    g.startRoutine(g.run());
    for (int i = 0; i < 5; ++i) engine.tick(kFrame);
    EXPECT_FALSE(g.passed);
    g.open = true;
    // One tick after the gate opens is enough.
    engine.tick(kFrame);
    EXPECT_TRUE(g.passed);
}
