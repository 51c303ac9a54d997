/*
 * Checks when a destroyed object or component really goes, and which hooks it still gets on the
 * way. Each test makes an Engine, which GameObject::create and the destroy functions then work on
 * without being handed it, and moves time on with engine.tick. destroy() leaves its target alive
 * until the end of a frame, while destroyImmediate() removes it on the spot unless a CallbackScope
 * is open. The outcome is read from Ref, which turns false once its target is gone, from the calls
 * kept in a HookLog and from objectCount.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "Recorder.h"
#include "platform/log/Log.h"

using ::testing::ElementsAre;

namespace {
constexpr float kFrame = 1.0f / 60.0f;
}

TEST(DestroyTest, DestroyWaitsForTheEndOfTheFrame) {
    HookLog log;  // outlives the engine, which calls onDisable when it ends
    Engine engine;
    auto& victim = GameObject::create("victim");
    addRecorder(victim, log);
    struct Killer : Component {
        Ref<GameObject> target;
        bool sawAliveAfterDestroy = false;
        void update() override {
            if (!target) return;
            destroy(*target);
            sawAliveAfterDestroy = static_cast<bool>(target);
        }
    };
    // Made after the victim, so it updates later in the same frame: the victim's lateUpdate, still
    // to come, shows that destroy() cut nothing short.
    auto& killer = GameObject::create("killer").addComponent<Killer>();
    killer.target = &victim;
    Ref<GameObject> watch = &victim;
    log.clear();
    engine.tick(kFrame);
    EXPECT_TRUE(killer.sawAliveAfterDestroy);
    // The victim still had its update and lateUpdate in the frame it was destroyed.
    EXPECT_THAT(log.calls, ElementsAre("victim.start", "victim.update", "victim.lateUpdate",
                                       "victim.onDisable", "victim.onDestroy"));
    EXPECT_FALSE(watch);
    EXPECT_EQ(engine.objectCount(), 1u);
}

TEST(DestroyTest, DelayedDestroyUsesGameTime) {
    Engine engine;
    auto& o = GameObject::create("o");
    Ref<GameObject> ref = &o;
    destroy(o, 0.5f);
    int frames = 0;
    while (ref && frames < 100) {
        engine.tick(kFrame);
        ++frames;
    }
    // 0.5 s at 1/60 s a frame is 30 frames. The limit of 100 only keeps the loop from hanging if
    // the object never goes.
    EXPECT_EQ(frames, 30);
}

TEST(DestroyTest, ImmediateDestroyTakesChildrenAndLeavesNoDanglingParent) {
    HookLog log;  // outlives the engine, which calls onDisable when it ends
    Engine engine;
    auto& parent = GameObject::create("parent");
    auto& child = GameObject::create("child");
    child.transform().setParent(&parent.transform());
    addRecorder(parent, log, false);
    addRecorder(child, log, false);
    auto& keeper = GameObject::create("keeper");
    parent.transform().setParent(&keeper.transform());
    Ref<GameObject> childRef = &child;
    log.clear();
    destroyImmediate(parent);
    // Both objects are disabled before either is destroyed, parent first in each round.
    EXPECT_THAT(log.calls,
                ElementsAre("parent.onDisable", "child.onDisable", "parent.onDestroy", "child.onDestroy"));
    EXPECT_FALSE(childRef);
    // No tick has run yet, so the keeper's child list must already be right when destroyImmediate
    // returns.
    EXPECT_EQ(keeper.transform().childCount(), 0);
    engine.tick(kFrame);
    EXPECT_EQ(engine.objectCount(), 1u);
}

TEST(DestroyTest, DestroyingAComponentLeavesTheObject) {
    HookLog log;  // outlives the engine, which calls onDisable when it ends
    Engine engine;
    auto& o = GameObject::create("o");
    auto& r = addRecorder(o, log);
    destroy(r);
    engine.tick(kFrame);
    EXPECT_EQ(o.getComponent<Recorder>(), nullptr);
    EXPECT_EQ(engine.objectCount(), 1u);
    log.clear();
    engine.tick(kFrame);
    EXPECT_TRUE(log.calls.empty());
}

TEST(DestroyTest, DestroyImmediateInsideACallbackIsDeferredWithAnError) {
    Engine engine;
    LogCapture capture;
    auto& o = GameObject::create("o");
    Ref<GameObject> ref = &o;
    {
        Engine::CallbackScope callbacks(engine);
        destroyImmediate(o);
    }
    EXPECT_TRUE(ref);
    EXPECT_TRUE(capture.contains("destroyImmediate() during a trigger callback; use destroy()"));
    engine.tick(kFrame);
    EXPECT_FALSE(ref);
}

TEST(DestroyTest, DestroyImmediateIsRefusedUntilTheOutermostCallbackScopeCloses) {
    Engine engine;
    LogCapture capture;
    auto& first = GameObject::create("first");
    auto& second = GameObject::create("second");
    Ref<GameObject> firstRef = &first, secondRef = &second;
    {
        Engine::CallbackScope outer(engine);
        { Engine::CallbackScope inner(engine); }
        // Closing the inner scope must not lift the ban: the outer one is still open, so this call
        // is put off like a plain destroy().
        destroyImmediate(first);
        EXPECT_TRUE(firstRef);
    }
    destroyImmediate(second);
    EXPECT_FALSE(secondRef);
    EXPECT_TRUE(firstRef);  // deferred to the end of the frame
    engine.tick(kFrame);
    EXPECT_FALSE(firstRef);
}

TEST(DestroyTest, ObjectDestroyingItselfDuringUpdateIsSafe) {
    Engine engine;
    struct SelfDestruct : Component {
        // An update is not a CallbackScope, so this is allowed. The update pass must still reach
        // the component made after this one, in this frame too: two ticks give After two updates.
        void update() override { destroyImmediate(gameObject()); }
    };
    struct After : Component {
        int updates = 0;
        void update() override { ++updates; }
    };
    GameObject::create("boom").addComponent<SelfDestruct>();
    auto& after = GameObject::create("after").addComponent<After>();
    engine.tick(kFrame);
    engine.tick(kFrame);
    EXPECT_EQ(after.updates, 2);
    EXPECT_EQ(engine.objectCount(), 1u);
}

TEST(DestroyTest, RefExpiresAcrossASceneReloadAndKeptObjectsSurvive) {
    Engine engine;
    struct Controller : Component {};
    engine.scenes().addScene("Level1", [] { GameObject::create("controller").addComponent<Controller>(); });
    engine.scenes().loadScene("Level1");
    engine.tick(kFrame);
    Ref<Controller> cached = findObjectOfType<Controller>();
    ASSERT_TRUE(cached);
    auto& music = GameObject::create("music");
    // Keeping a root keeps what hangs below it: the track is never marked itself, yet its Ref must
    // outlive the load.
    keepAcrossLoads(music);
    auto& child = GameObject::create("track");
    child.transform().setParent(&music.transform());
    Ref<GameObject> musicRef = &music, childRef = &child;

    // Loading the scene that is already active still rebuilds it, so the old controller goes and a
    // new one takes its place.
    engine.scenes().loadScene("Level1");
    engine.tick(kFrame);
    EXPECT_FALSE(cached);
    Ref<Controller> again = findObjectOfType<Controller>();
    EXPECT_TRUE(again);
    EXPECT_NE(again.get(), nullptr);
    EXPECT_TRUE(musicRef);
    EXPECT_TRUE(childRef);
    EXPECT_EQ(engine.scenes().loadCount(), 2);
}

TEST(DestroyTest, KeepAcrossLoadsRefusesChildObjects) {
    Engine engine;
    LogCapture capture;
    auto& parent = GameObject::create("parent");
    auto& child = GameObject::create("child");
    child.transform().setParent(&parent.transform());
    keepAcrossLoads(child);
    // Only the refusal is logged, as one line, and the child stays unmarked.
    EXPECT_FALSE(child.keptAcrossLoads());
    EXPECT_EQ(capture.lines().size(), 1u);
}
