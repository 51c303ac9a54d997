/*
 * Pins down the order in which the engine calls component hooks. Adding a component to an active
 * object wakes and enables it at once, unless a scene builder or template is still being built, in
 * which case waking waits until the whole is there. A tick then runs pending starts, the fixed
 * steps that fit, starts again for what was shown meanwhile, updates and late updates, and ends
 * with deferred destroys and scene loads. Most tests attach Recorders that write "name.hook" into
 * a shared HookLog, clear it after the setup, tick, and compare the list.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "Recorder.h"

using ::testing::ElementsAre;

namespace {
constexpr float kFrame = 1.0f / 60.0f;
}

TEST(LifecycleTest, HooksRunInFrameOrderAndCreationOrder) {
    HookLog log;  // outlives the engine, which calls onDisable when it ends
    Engine engine;
    auto& a = GameObject::create("a");
    auto& b = GameObject::create("b");
    addRecorder(a, log);
    addRecorder(b, log);
    EXPECT_THAT(log.calls, ElementsAre("a.awake", "a.onEnable", "b.awake", "b.onEnable"));
    log.clear();

    // 1/60 s holds no full 0.02 s step; the second frame does.
    engine.tick(kFrame);
    EXPECT_THAT(log.calls,
                ElementsAre("a.start", "b.start", "a.update", "b.update", "a.lateUpdate", "b.lateUpdate"));
    log.clear();
    engine.tick(kFrame);
    // Two frames add up to 0.0333 s, which holds one 0.02 s step and leaves 0.0133 s over. No
    // start appears again: it came in the first frame.
    EXPECT_THAT(log.calls, ElementsAre("a.fixedUpdate", "b.fixedUpdate", "a.update", "b.update",
                                       "a.lateUpdate", "b.lateUpdate"));
}

TEST(LifecycleTest, SceneWakesInCreationOrderOnlyOnceWhole) {
    HookLog log;  // outlives the engine, which calls onDisable when it ends
    Engine engine;
    std::vector<std::string> seenAtAwake;
    struct Finder : Component {
        std::vector<std::string>* seen = nullptr;
        // Looks for an object made after its own, so it succeeds only if waking waits for the
        // builder to return.
        void awake() override { seen->push_back(GameObject::find("late") ? "late found" : "late missing"); }
    };
    engine.scenes().addScene("Level1", [&] {
        auto& first = GameObject::create("first");
        first.addComponent<Recorder>().log = &log;
        first.addComponent<Finder>().seen = &seenAtAwake;
        auto& late = GameObject::create("late");
        late.addComponent<Recorder>().log = &log;
        // Nothing has woken while the builder runs.
        EXPECT_TRUE(log.calls.empty());
    });
    engine.scenes().loadScene("Level1");
    engine.tick(kFrame);
    // The load is carried out at the end of the tick, after the starts and updates, so the new
    // objects have woken but not started.
    EXPECT_THAT(log.calls, ElementsAre("first.awake", "first.onEnable", "late.awake", "late.onEnable"));
    EXPECT_THAT(seenAtAwake, ElementsAre("late found"));
    EXPECT_EQ(engine.scenes().activeSceneName(), "Level1");
}

TEST(LifecycleTest, NoFixedUpdateBeforeStartAndFixedStepsFollowScaledTime) {
    Engine engine;
    struct Counter : Component {
        int fixed = 0;
        bool startedFirst = true;
        bool started = false;
        void start() override { started = true; }
        void fixedUpdate() override {
            if (!started) startedFirst = false;
            ++fixed;
            // Inside a fixed step deltaTime is the step's length, not the 1/60 s of the frame.
            EXPECT_FLOAT_EQ(Time::deltaTime(), 0.02f);
        }
    };
    auto& c = GameObject::create("c").addComponent<Counter>();
    for (int i = 0; i < 60; ++i) engine.tick(kFrame);
    EXPECT_TRUE(c.startedFirst);
    EXPECT_EQ(c.fixed, 50);  // one second of game time
    Time::setTimeScale(0.5f);
    for (int i = 0; i < 60; ++i) engine.tick(kFrame);
    // 60 frames at half speed are 0.5 s of game time, so 25 more steps: 50 + 25 = 75.
    EXPECT_EQ(c.fixed, 75);
    Time::setTimeScale(0.0f);
    for (int i = 0; i < 60; ++i) engine.tick(kFrame);
    EXPECT_EQ(c.fixed, 75);
    EXPECT_EQ(Time::frameCount(), 180);
    EXPECT_NEAR(Time::unscaledTime(), 3.0, 1e-4);
    // Game time is 1 s at full speed, 0.5 s at half speed and nothing while the scale is 0. Frames
    // and unscaled time go on through all three stretches.
    EXPECT_NEAR(Time::time(), 1.5, 1e-4);
}

TEST(LifecycleTest, InactiveObjectWakesWhenFirstActivated) {
    HookLog log;  // outlives the engine, which calls onDisable when it ends
    Engine engine;
    auto& parent = GameObject::create("parent");
    auto& child = GameObject::create("child");
    child.transform().setParent(&parent.transform());
    // The parent is switched off before the recorder is added. The child's own flag stays on, but
    // it counts as inactive through its parent, so adding the component must not wake it.
    parent.setActive(false);
    addRecorder(child, log);
    EXPECT_TRUE(log.calls.empty());
    EXPECT_FALSE(child.activeInHierarchy());
    engine.tick(kFrame);
    EXPECT_TRUE(log.calls.empty());

    parent.setActive(true);
    EXPECT_THAT(log.calls, ElementsAre("child.awake", "child.onEnable"));
    log.clear();
    parent.setActive(false);
    parent.setActive(true);
    // awake comes once in a component's life; later switches bring only the onDisable and onEnable
    // pair.
    EXPECT_THAT(log.calls, ElementsAre("child.onDisable", "child.onEnable"));
}

TEST(LifecycleTest, DisabledComponentStartsWhenEnabledAndSkipsFrames) {
    HookLog log;  // outlives the engine, which calls onDisable when it ends
    Engine engine;
    auto& o = GameObject::create("o");
    auto& r = addRecorder(o, log);
    // The recorder has already woken here, so only its enabling and start remain open. The object
    // itself stays active throughout.
    r.setEnabled(false);
    log.clear();
    engine.tick(kFrame);
    EXPECT_TRUE(log.calls.empty());
    r.setEnabled(true);
    engine.tick(kFrame);
    // onEnable comes from setEnabled itself and the rest from the tick. The fixed step is due
    // because the idle frame counted too: 2/60 s is more than 0.02 s. start still comes before it.
    EXPECT_THAT(log.calls, ElementsAre("o.onEnable", "o.start", "o.fixedUpdate", "o.update", "o.lateUpdate"));
}

TEST(LifecycleTest, ShownObjectsStartInCreationOrderWhateverOrderTheyWereShownIn) {
    HookLog log;  // outlives the engine, which calls onDisable when it ends
    Engine engine;
    // Hidden copies kept for later, as pools keep them: never awake, never started, for many frames.
    std::vector<GameObject*> kept;
    for (const char* name : {"k0", "k1", "k2"}) {
        auto& o = GameObject::create(name);
        o.setActive(false);
        addRecorder(o, log, false);
        kept.push_back(&o);
    }
    for (int i = 0; i < 3; ++i) engine.tick(kFrame);
    EXPECT_TRUE(log.calls.empty());

    // Shown in reverse order on purpose: the starts below must follow creation, k0 before k2. k1
    // stays hidden and must not appear.
    kept[2]->setActive(true);
    kept[0]->setActive(true);
    log.clear();
    engine.tick(kFrame);
    EXPECT_THAT(log.calls, ElementsAre("k0.start", "k2.start"));

    // Hidden again and shown again: started once only.
    kept[0]->setActive(false);
    kept[0]->setActive(true);
    log.clear();
    engine.tick(kFrame);
    EXPECT_TRUE(log.calls.empty());
}

TEST(LifecycleTest, ObjectShownByAStartStartsInThatPassOnlyWhenMadeAfterIt) {
    HookLog log;  // outlives the engine, which calls onDisable when it ends
    Engine engine;
    struct Shower : Recorder {
        std::vector<GameObject*> show;
        void start() override {
            Recorder::start();
            for (GameObject* o : show) o->setActive(true);
        }
    };
    auto& early = GameObject::create("early");
    early.setActive(false);
    addRecorder(early, log);
    auto& shower = GameObject::create("shower");
    Shower* s = nullptr;
    {
        // The scope holds back waking until it closes, so awake finds the log already set.
        Engine::BuildScope scope(engine);
        s = &shower.addComponent<Shower>();
        s->log = &log;
    }
    auto& late = GameObject::create("late");
    late.setActive(false);
    addRecorder(late, log);
    s->show = {&early, &late};
    log.clear();

    // The pass before the fixed steps has gone past "early" when "shower" starts, so "early" waits for
    // the pass before the updates; "late" is still ahead of it and starts at once.
    engine.tick(0.02f);
    // setActive wakes and enables within the call, which is why those hooks sit right behind
    // shower.start. Having missed the first pass, "early" gets no fixedUpdate in this frame, but
    // it does start before its first update.
    EXPECT_THAT(log.calls,
                ElementsAre("shower.start", "early.awake", "early.onEnable", "late.awake", "late.onEnable",
                            "late.start", "shower.fixedUpdate", "late.fixedUpdate", "early.start",
                            "early.update", "shower.update", "late.update", "early.lateUpdate",
                            "shower.lateUpdate", "late.lateUpdate"));
}

TEST(LifecycleTest, DeferredDestroyStillStartsThatFrameAnImmediateOneNever) {
    HookLog log;  // outlives the engine, which calls onDisable when it ends
    Engine engine;
    auto& a = GameObject::create("a");
    auto& b = GameObject::create("b");
    addRecorder(a, log, false);
    addRecorder(b, log, false);
    destroy(b);
    // Has no recorder and stays hidden, so it adds nothing to the log.
    GameObject::create("c").setActive(false);
    log.clear();
    engine.tick(kFrame);  // b goes at the end of this frame, after the starts
    engine.tick(kFrame);
    // The list covers both ticks: each start comes once, and b is disabled and destroyed only
    // after it has started.
    EXPECT_THAT(log.calls, ElementsAre("a.start", "b.start", "b.onDisable", "b.onDestroy"));

    auto& d = GameObject::create("d");
    addRecorder(d, log, false);
    destroyImmediate(d);
    // Cleared after the destroy, which has already logged its own hooks; what is left to prove is
    // that no start comes later for an object that is gone.
    log.clear();
    engine.tick(kFrame);
    engine.tick(kFrame);
    EXPECT_TRUE(log.calls.empty());
}

TEST(LifecycleTest, ComponentsOnlyPayForHooksTheyOverride) {
    Engine engine;
    struct Plain : Component {};
    for (int i = 0; i < 10; ++i) GameObject::create("plain").addComponent<Plain>();
    engine.tick(kFrame);  // nothing to call, nothing to crash
    EXPECT_EQ(engine.objectCount(), 10u);
}

TEST(LifecycleTest, TemplateCopyWakesAfterItIsWholeAndPlaced) {
    Engine engine;
    // Starts at -1 in every axis, so 3 and 4 below can only come from an awake that ran after the
    // copy was placed.
    glm::vec3 seenAtAwake{-1.0f};
    bool childSeen = false;
    struct Probe : Component {
        glm::vec3* pos = nullptr;
        bool* child = nullptr;
        void awake() override {
            *pos = transform().position();
            *child = transform().find("wheel") != nullptr;
        }
    };
    // Runs for the copy made by instantiate. Probe is added before the wheel exists, so waking it
    // straight away would find no child and leave childSeen false.
    Template car("Car", [&](GameObject& root) {
        auto& p = root.addComponent<Probe>();
        p.pos = &seenAtAwake;
        p.child = &childSeen;
        auto& wheel = GameObject::create("wheel");
        wheel.transform().setParent(&root.transform(), false);
    });
    auto& copy = instantiate(car, {3.0f, 0.0f, 4.0f}, glm::quat(1, 0, 0, 0));
    EXPECT_EQ(copy.name, "Car(Clone)");
    EXPECT_TRUE(childSeen);
    EXPECT_FLOAT_EQ(seenAtAwake.x, 3.0f);
    EXPECT_FLOAT_EQ(seenAtAwake.z, 4.0f);
}

TEST(LifecycleTest, LookupsSkipInactiveUnlessAsked) {
    Engine engine;
    struct Marker : Component {};
    auto& a = GameObject::create("a");
    a.tag = "coins";
    a.addComponent<Marker>();
    auto& b = GameObject::create("b");
    b.tag = "coins";
    b.addComponent<Marker>();
    // Only b is hidden, so each lookup below has exactly one match unless inactive objects are
    // asked for.
    b.setActive(false);
    EXPECT_EQ(findObjectsOfType<Marker>().size(), 1u);
    EXPECT_EQ(findObjectsOfType<Marker>(true).size(), 2u);
    EXPECT_EQ(GameObject::findObjectsWithTag("coins").size(), 1u);
    EXPECT_EQ(GameObject::findWithTag("coins"), &a);
    EXPECT_EQ(GameObject::find("b"), nullptr);
    EXPECT_EQ(findObjectOfType<Marker>(), a.getComponent<Marker>());
    EXPECT_TRUE(a.compareTag("coins"));
}

TEST(LifecycleTest, AwakeThatInstantiatesStillLetsTheRestOfTheSceneWake) {
    HookLog log;  // outlives the engine, which calls onDisable when it ends
    Engine engine;
    Template level("Level", [&](GameObject& root) {
        auto& r = root.addComponent<Recorder>();
        r.log = &log;
        // The copy would be called "Level(Clone)", so the label gives the log a shorter name.
        r.label = "level";
        r.recordFrames = false;
    });
    struct Builder : Component {
        const Template* tmpl = nullptr;
        // Instantiating here starts a second round of waking inside the scene's own. The inner
        // round must finish its copy without ending or losing the outer one, which still has
        // "after" to wake.
        void awake() override { instantiate(*tmpl); }
    };
    engine.scenes().addScene("Level1", [&] {
        GameObject::create("manager").addComponent<Builder>().tmpl = &level;
        auto& after = GameObject::create("after").addComponent<Recorder>();
        after.log = &log;
        after.recordFrames = false;
    });
    engine.scenes().loadScene(0);
    engine.tick(kFrame);  // the scene is built at the end of this frame
    engine.tick(kFrame);
    // The copy wakes within the manager's awake and so ahead of "after", but starts behind it,
    // because starts follow creation order and the copy was made last.
    EXPECT_THAT(log.calls, ElementsAre("level.awake", "level.onEnable", "after.awake", "after.onEnable",
                                       "after.start", "level.start"));
}

namespace {
struct LateSystem : EngineSystem {
    int inputs = 0;
    void sampleInput() override { ++inputs; }
};
struct EarlySystem : EngineSystem {
    int inputs = 0;
    // The first thing of its kind made in the middle of a phase, as a first sound played from a click.
    void sampleInput() override {
        ++inputs;
        // The first call makes the system in the middle of the input phase; in later frames it is
        // there already, so nothing new is made.
        Engine::current().system<LateSystem>();
    }
    int order() const override { return -5; }
};
}  // namespace

TEST(LifecycleTest, SystemMadeDuringAPhaseJoinsFromTheNextFrame) {
    Engine engine;
    auto& early = engine.system<EarlySystem>();
    engine.tick(kFrame);
    auto* late = engine.findSystem<LateSystem>();
    ASSERT_NE(late, nullptr);
    EXPECT_EQ(late->inputs, 0);
    engine.tick(kFrame);
    // Made during the first frame's phase, sampled only in the second, while the system that made
    // it was sampled in both.
    EXPECT_EQ(late->inputs, 1);
    EXPECT_EQ(early.inputs, 2);
}
