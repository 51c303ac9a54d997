/*
 * Steps small scenes through the engine and checks which trigger and collision callbacks arrive,
 * in what order and in which step. In most tests a Scene's objects append a line per callback to
 * one shared log, the Engine is ticked by kStep, and the log is compared with the expected lines.
 * A line reads receiver.event(other)@step, with the hit events for solid contacts. Step numbers
 * run on from the engine's first step, so clearing the log between phases does not restart them.
 * Where strings cannot tell enough, as with colliders of one object or contact points, a test
 * attaches its own recording component.
 */
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "ContactScene.h"
#include "platform/log/Log.h"

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;
using namespace ContactScene;

TEST(PhysicsCallbackTest, KinematicBodyThroughStaticTriggerEntersStaysAndExitsInTheRightSteps) {
    Scene s;
    Engine engine;
    // The odd tenth keeps every pose at least 0.1 away from the boundary |x| = 1, so rounding
    // cannot shift a step: x is -1.1 in step 5, -0.7 in step 6, 0.9 in step 10 and 1.3 in step 11.
    auto& car = s.kinematicBox("car", {-3.1f, 0.0f, 0.0f});
    s.mover(car, {0.4f, 0.0f, 0.0f});
    s.coin("coin", {0.0f, 0.0f, 0.0f});
    // Three steps more than the exit needs, which shows that nothing is reported once the pair has
    // ended.
    s.steps(engine, 14);
    // The box (half size 0.5) meets the ball (radius 0.5) while |x| < 1: x = -3.1 + 0.4 * step.
    std::vector<std::string> expected = both("car", "coin", "enter", 6);
    for (int step = 7; step <= 10; ++step) {
        for (auto& line : both("car", "coin", "stay", step)) expected.push_back(line);
    }
    for (auto& line : both("car", "coin", "exit", 11)) expected.push_back(line);
    EXPECT_THAT(s.log, ElementsAreArray(expected));
}

TEST(PhysicsCallbackTest, EnterAndExitInOneStepWhenTheVolumeJumpsAcross) {
    Scene s;
    Engine engine;
    auto& car = s.kinematicBox("car", {-3.0f, 0.0f, 0.0f});
    s.coin("coin", {0.0f, 0.0f, 0.0f});
    // Uses up step 1 with the car clear of the coin. Each jump is then made between two ticks, so
    // step 2 sees the overlap and step 3 its end, with no stay between them.
    engine.tick(kStep);
    car.transform().setPosition({0.0f, 0.0f, 0.0f});
    engine.tick(kStep);
    car.transform().setPosition({3.0f, 0.0f, 0.0f});
    engine.tick(kStep);
    std::vector<std::string> expected = both("car", "coin", "enter", 2);
    for (auto& line : both("car", "coin", "exit", 3)) expected.push_back(line);
    EXPECT_THAT(s.log, ElementsAreArray(expected));
}

TEST(PhysicsCallbackTest, TwoKinematicBodiesWithTriggerVolumesBothGetEnter) {
    Scene s;
    Engine engine;
    auto& a = s.kinematicBox("a", {-2.05f, 0.0f, 0.0f}, true);
    auto& b = s.kinematicBox("b", {2.05f, 0.0f, 0.0f}, true);
    s.mover(a, {0.25f, 0.0f, 0.0f});
    s.mover(b, {-0.25f, 0.0f, 0.0f});
    // The gap is 1.1 after six steps and 0.6 after seven, so the run stops in the very step that
    // brings the overlap and the log can hold nothing but the two enters.
    s.steps(engine, 7);
    // Gap 4.1 - 0.5 * step between centres; unit boxes overlap below 1.
    EXPECT_THAT(s.log, ElementsAreArray(both("a", "b", "enter", 7)));
}

TEST(PhysicsCallbackTest, DynamicBodyImpulsedOutOfAKinematicTriggerGetsTheExit) {
    Scene s;
    Engine engine;
    auto& zone = s.object("zone", {0.0f, 0.0f, 0.0f});
    s.box(zone, glm::vec3(2.0f), true);
    s.body(zone, true);
    auto& ball = s.object("ball", {0.0f, 0.0f, 0.0f});
    s.sphere(ball, 0.25f, false);
    auto& rb = s.body(ball, false);
    // Steps 1 and 2 get the enter out of the way with the ball at rest; the impulse then acts from
    // step 3 on.
    s.steps(engine, 2);
    rb.addForce({5.0f, 0.0f, 0.0f}, ForceMode::Impulse);  // mass 1: 5 m/s, 0.1 m per step
    // Drops the lines of steps 1 and 2 so that the count at the end covers only what follows the
    // impulse.
    s.log.clear();
    // Runs up to step 15, where the ball stands at 0.1 * 13 = 1.3. That step began at 1.2, with
    // the ball's near side at 0.95 and still inside the zone's half size of 1, so it still reports
    // a stay.
    s.steps(engine, 13);
    // Steps report the poses they began with: after step n the ball is at x = 0.1 * (n - 2), and it
    // is out once x - 0.25 >= 1, after step 15; step 16 reports it.
    EXPECT_NEAR(ball.transform().position().x, 1.3f, 1e-3f);
    s.steps(engine, 1);
    std::vector<std::string> exits;
    for (auto& line : s.log) {
        // The search is case-sensitive: it finds exit but would pass over hitExit, so only trigger
        // exits are collected.
        if (line.find("exit") != std::string::npos) exits.push_back(line);
    }
    EXPECT_THAT(exits, ElementsAreArray(both("zone", "ball", "exit", 16)));
    EXPECT_EQ(s.log.size(), 2u * 13u + 2u);  // stays on both sides in steps 3 to 15, then the exits
}

// atSwitchStep is the whole log of the one step after the switch, order included.
struct TriggerSwitchCase {
    const char* name;
    bool dynamic;  // the body whose volume is switched
    std::vector<std::string> atSwitchStep;
};

TEST(PhysicsCallbackTest, TriggerSwitchedOffMidOverlapEndsTheTriggerPairAtTheNextStep) {
    const TriggerSwitchCase cases[] = {
        // A dynamic body becomes solid: the trigger pair ends and a collision begins in that step.
        {"dynamic",
         true,
         {"mover.exit(wall)@4", "wall.exit(mover)@4", "mover.hitEnter(wall)@4", "wall.hitEnter(mover)@4"}},
        // Kinematic against static: no collision is reported.
        {"kinematic", false, {"mover.exit(wall)@4", "wall.exit(mover)@4"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Scene s;
        Engine engine;
        // The sphere reaches in to x = 0.7 and the wall out to x = 1, an overlap of 0.3 that is
        // there from step 1.
        auto& mover = s.object("mover", {1.2f, 0.0f, 0.0f});
        auto& volume = s.sphere(mover, 0.5f, true);
        s.body(mover, !c.dynamic);
        auto& wall = s.object("wall", {0.0f, 0.0f, 0.0f});
        s.box(wall, glm::vec3(2.0f), false);
        s.steps(engine, 3);
        // The range below takes two lines from the front and would run past the end of a shorter
        // log.
        ASSERT_GE(s.log.size(), 2u);
        EXPECT_THAT(std::vector<std::string>(s.log.begin(), s.log.begin() + 2),
                    ElementsAreArray(both("mover", "wall", "enter", 1)));
        s.log.clear();
        // Set between ticks, so step 4 is the first to see a solid volume. A single tick follows,
        // because the expected lines describe that step alone.
        volume.isTrigger = false;
        engine.tick(kStep);
        EXPECT_THAT(s.log, ElementsAreArray(c.atSwitchStep));
    }
}

TEST(PhysicsCallbackTest, TriggerSwitchedOnMidContactEndsTheCollisionAndBeginsATriggerPair) {
    Scene s;
    Engine engine;
    // Starts 0.1 deep in the floor: the ball's lowest point is 0.4 and the floor's top 0.5.
    // Contact therefore begins in step 1.
    auto& ball = s.object("ball", {0.0f, 0.9f, 0.0f});
    auto& volume = s.sphere(ball, 0.5f, false);
    auto& rb = s.body(ball, false);
    rb.setUseGravity(true);
    auto& floor = s.object("floor", {0.0f, 0.0f, 0.0f});
    s.box(floor, {10.0f, 1.0f, 10.0f}, false);
    s.steps(engine, 10);  // resting, in contact
    ASSERT_FALSE(s.log.empty());
    EXPECT_EQ(s.log.back(), "floor.hitStay(ball)@10");
    s.log.clear();
    volume.isTrigger = true;
    engine.tick(kStep);
    // Trigger lines come before hit lines here, although the enters belong to the new pair and the
    // exits to the old one. The switch in the other direction above has the same order, with
    // trigger exits ahead of hit enters.
    EXPECT_THAT(s.log, ElementsAre("ball.enter(floor)@11", "floor.enter(ball)@11", "ball.hitExit(floor)@11",
                                   "floor.hitExit(ball)@11"));
}

namespace {

// Destroys objects from inside its trigger callback, as a pickup does.
struct Destroyer : Component {
    // Own is only the starting value; the test sets the action right after adding the component,
    // before the first tick.
    enum class What { Own, Other, DeactivateOther, ImmediateOther } what = What::Own;
    // Each action takes the whole object of the collider, not the collider alone, while the step
    // is still handing out callbacks.
    void onTriggerEnter(Collider& other) override {
        switch (what) {
            case What::Own:
                destroy(gameObject());
                break;
            case What::Other:
                destroy(other.gameObject());
                break;
            case What::DeactivateOther:
                other.gameObject().setActive(false);
                break;
            case What::ImmediateOther:
                destroyImmediate(other.gameObject());
                break;
        }
    }
};

// coinSurvives means not destroyed. A deactivated coin still counts as surviving, although it
// takes no further part in the steps.
struct DestroyCase {
    const char* name;
    Destroyer::What what;
    bool onCar;  // the destroyer sits on the car (else on the coin)
    std::vector<std::string> expected;
    bool coinSurvives;
};

}  // namespace

// Every row ends with enters of step 2 at most: whichever object is lost, the pair is over before
// step 3 could report a stay.
TEST(PhysicsCallbackTest, DestroyInsideACallbackIsSafeAndEndsTheCallbacksOfTheDeadObject) {
    const DestroyCase cases[] = {
        // destroy() waits for the end of the frame: the other side still hears of the enter.
        {"coin destroys itself", Destroyer::What::Own, false, both("car", "coin", "enter", 2), false},
        {"car destroys the coin", Destroyer::What::Other, true, both("car", "coin", "enter", 2), false},
        {"coin destroys the car", Destroyer::What::Other, false, both("car", "coin", "enter", 2), true},
        // Deactivation is at once: the pair is gone before the coin's side is called.
        {"car deactivates the coin", Destroyer::What::DeactivateOther, true, {"car.enter(coin)@2"}, true},
        // Refused during dispatch: it becomes a destroy() at the end of the frame.
        {"car destroys the coin at once", Destroyer::What::ImmediateOther, true,
         both("car", "coin", "enter", 2), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LogCapture capture;
        Scene s;
        Engine engine;
        auto& car = s.kinematicBox("car", {-3.0f, 0.0f, 0.0f});
        auto& coin = s.coin("coin", {0.0f, 0.0f, 0.0f});
        (c.onCar ? car : coin).addComponent<Destroyer>().what = c.what;
        // The plain references dangle once their object is destroyed, so whether the coin still
        // exists is asked through its Ref.
        Ref<GameObject> carRef = &car, coinRef = &coin;
        engine.tick(kStep);
        car.transform().setPosition({0.0f, 0.0f, 0.0f});
        // Steps 2 to 5. The first brings the enter and the destruction; the other three would show
        // any callback still sent for the lost pair.
        s.steps(engine, 4);
        EXPECT_THAT(s.log, ElementsAreArray(c.expected));
        EXPECT_EQ(static_cast<bool>(coinRef), c.coinSurvives);
        // Compared for equality so that the message is required in the one case that calls
        // destroyImmediate() and must be absent in the others.
        EXPECT_EQ(capture.contains("destroyImmediate() during a trigger callback; use destroy()"),
                  c.what == Destroyer::What::ImmediateOther);
        // Of the rows, only the one where the coin destroys the car gets in here: elsewhere the
        // coin is destroyed or inactive.
        if (coinRef && coinRef->activeInHierarchy()) {
            // A surviving object can still make new pairs.
            s.log.clear();
            // Step 6 follows the five already run. The coin's Destroyer acts on this newcomer too,
            // but destroy() waits for the end of the frame, so both enters are still logged.
            s.kinematicBox("late", {0.2f, 0.0f, 0.0f});
            engine.tick(kStep);
            EXPECT_THAT(s.log, ElementsAreArray(both("coin", "late", "enter", 6)));
        }
    }
}

// A null comeBack means that leave has already brought the object back by the time it returns.
struct LeaveCase {
    const char* name;
    void (*leave)(GameObject& car, GameObject& coin);
    void (*comeBack)(GameObject& car, GameObject& coin);
};

// A pair lost by deactivating or disabling gets no exit, unlike one that ends because the volumes
// part or a trigger is switched. Code that counts enters against exits has to allow for this.
TEST(PhysicsCallbackTest, LeavingMidOverlapDropsThePairSilentlyAndComingBackGivesAFreshEnter) {
    const LeaveCase cases[] = {
        {"coin deactivated", [](GameObject&, GameObject& coin) { coin.setActive(false); },
         [](GameObject&, GameObject& coin) { coin.setActive(true); }},
        {"coin's collider disabled",
         [](GameObject&, GameObject& coin) { coin.getComponent<Collider>()->setEnabled(false); },
         [](GameObject&, GameObject& coin) { coin.getComponent<Collider>()->setEnabled(true); }},
        {"car deactivated", [](GameObject& car, GameObject&) { car.setActive(false); },
         [](GameObject& car, GameObject&) { car.setActive(true); }},
        // Out and back within one frame still counts as leaving.
        {"coin toggled between steps",
         [](GameObject&, GameObject& coin) {
             // No step runs between the two calls, so nothing but the toggle itself can end the
             // pair. Were it missed, step 3 would log a stay instead of an enter.
             coin.setActive(false);
             coin.setActive(true);
         },
         nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Scene s;
        Engine engine;
        auto& car = s.kinematicBox("car", {0.3f, 0.0f, 0.0f});
        auto& coin = s.coin("coin", {0.0f, 0.0f, 0.0f});
        s.steps(engine, 2);
        s.log.clear();
        c.leave(car, coin);
        if (c.comeBack) {
            // Steps 3 to 5 pass in silence, which rules out a late exit as well as further stays.
            // The return is then seen in step 6.
            s.steps(engine, 3);
            EXPECT_THAT(s.log, IsEmpty());
            c.comeBack(car, coin);
        }
        engine.tick(kStep);
        int step = c.comeBack ? 6 : 3;
        // Without a comeBack only the two opening steps came before this tick, hence step 3.
        EXPECT_THAT(s.log, ElementsAreArray(both("car", "coin", "enter", step)));
    }
}

TEST(PhysicsCallbackTest, SimultaneousEntersComeInCreationOrder) {
    Scene s;
    Engine engine;
    // Laid out right to left, so neither place nor memory order matches creation order.
    s.coin("c1", {1.0f, 0.0f, 0.0f}, 0.3f);
    s.coin("c2", {0.0f, 0.0f, 0.0f}, 0.3f);
    s.coin("c3", {-1.0f, 0.0f, 0.0f}, 0.3f);
    auto& car = s.object("car", {0.0f, 0.0f, 0.0f});
    s.box(car, {3.0f, 1.0f, 1.0f}, false);
    s.body(car, true);
    // Created after the car, unlike the other three. Within a pair the object created first is
    // called first, so c1, c2 and c3 speak before the car, but the car speaks before c4.
    s.coin("c4", {-1.2f, 0.0f, 0.0f}, 0.3f);
    // The car's box spans x from -1.5 to 1.5 and covers all four coins, so the four pairs begin in
    // this one step and only the sorting decides their order.
    engine.tick(kStep);
    EXPECT_THAT(s.log,
                ElementsAre("c1.enter(car)@1", "car.enter(c1)@1", "c2.enter(car)@1", "car.enter(c2)@1",
                            "c3.enter(car)@1", "car.enter(c3)@1", "car.enter(c4)@1", "c4.enter(car)@1"));
}

TEST(PhysicsCallbackTest, CallbacksReachTheBodysObjectAndDisabledButNotDestroyedComponents) {
    Scene s;
    Engine engine;
    auto& car = s.object("car", {0.0f, 0.0f, 0.0f});
    s.body(car, true);
    // Its line is still expected below, so being disabled must not silence a component's
    // callbacks.
    car.getComponent<ContactRecorder>()->setEnabled(false);  // disabled components still hear
    auto& hull = s.object("hull", {0.0f, 0.0f, 0.0f});
    hull.transform().setParent(&car.transform());
    s.box(hull, glm::vec3(1.0f), true);
    // A second recorder on the hull, pointed at the same log by hand. If it outlived the frame,
    // hull.enter(coin) would appear twice.
    auto& extra = hull.addComponent<ContactRecorder>();
    extra.log = &s.log;
    destroy(extra);  // gone at the end of this frame, before any step
    // A frame of 1/60 s is shorter than a 0.02 s step, so it ends, and the destroy() takes effect,
    // without a step. The tick after it therefore still runs step 1.
    engine.tick(1.0f / 60.0f);
    s.coin("coin", {0.5f, 0.0f, 0.0f});
    engine.tick(kStep);
    // The collider's own object is called first, then the object carrying the body. The coin is
    // told of the hull, where the collider sits, not of the car.
    EXPECT_THAT(s.log, ElementsAre("hull.enter(coin)@1", "car.enter(coin)@1", "coin.enter(hull)@1"));
}

namespace {

// The hook lives in a base class; the component's own class adds none.
struct EnterCountingBase : Component {
    int enters = 0;
    void onTriggerEnter(Collider&) override { ++enters; }
};
// Finding hooks by looking only at what the most derived class declares would miss this one.
struct InheritsEnter : EnterCountingBase {};

}  // namespace

TEST(PhysicsCallbackTest, AHookOverriddenInABaseClassOfTheComponentsClassIsCalled) {
    Scene s;
    Engine engine;
    auto& car = s.kinematicBox("car", {0.0f, 0.0f, 0.0f});
    auto& counter = car.addComponent<InheritsEnter>();
    s.coin("coin", {0.5f, 0.0f, 0.0f});
    s.steps(engine, 3);
    // One enter over three steps of unbroken overlap; the stay logged in step 3 proves that the
    // overlap lasted.
    EXPECT_EQ(counter.enters, 1);
    EXPECT_THAT(s.log, ::testing::Contains("car.stay(coin)@3"));
}

TEST(PhysicsCallbackTest, OverlapOfTheRightColliderOfABodyWithSeveral) {
    Scene s;
    Engine engine;
    auto& car = s.object("car", {0.0f, 0.0f, 0.0f});
    s.body(car, true);
    s.box(car, glm::vec3(1.0f), false);
    // A second collider on the same object, 3 units away from the box. Its near side is at x = 2.5
    // and the box ends at 0.5, so whatever touches the one cannot touch the other.
    auto& nose = car.addComponent<SphereCollider>();
    nose.center = {3.0f, 0.0f, 0.0f};
    nose.radius = 0.5f;
    nose.isTrigger = true;
    auto& other = s.object("other", {0.0f, 0.0f, 6.0f});
    s.body(other, true);
    s.box(other, glm::vec3(1.0f), true);
    auto& otherNose = other.addComponent<SphereCollider>();
    // Relative to its object at z = 6, so in the world it lies at (3, 0, 0), exactly on the car's
    // nose, while the other box stays 6 units off.
    otherNose.center = {3.0f, 0.0f, -6.0f};  // reaches back to the car's nose
    otherNose.radius = 0.5f;

    // Keeps addresses, because the log names objects and could not tell a nose from a box on the
    // same object.
    struct Who : Component {
        std::vector<const Collider*> seen;
        void onTriggerEnter(Collider& c) override { seen.push_back(&c); }
    };
    auto& carWho = car.addComponent<Who>();
    auto& otherWho = other.addComponent<Who>();
    auto& coin = *s.coin("coin", {3.0f, 0.0f, 0.0f}, 0.2f).getComponent<Collider>();
    engine.tick(kStep);
    // The boxes meet nothing; the two noses meet each other and the coin, in creation order.
    EXPECT_THAT(carWho.seen, ElementsAre(&otherNose, &coin));
    // Each nose is told of the other's collider, not its own. The coin comes last because it was
    // created last.
    EXPECT_THAT(otherWho.seen, ElementsAre(&nose, &coin));
}

// Static here means that no Rigidbody is added at all. The same shapes and places serve every row,
// so only kind and trigger flags decide the result.
struct PairRule {
    const char* name;
    enum Kind { Static, Kinematic, Dynamic } a, b;
    bool aTrigger, bTrigger;
    const char* expectedEnter;  // first line of the log, or null for none
};

// The rows add up to three rules: two objects without bodies report nothing, even as triggers; a
// pair with a trigger reports if either side has a body; two solids report only if at least one of
// them is dynamic.
TEST(PhysicsCallbackTest, WhichPairsReport) {
    const PairRule rules[] = {
        {"static trigger, static solid", PairRule::Static, PairRule::Static, true, false, nullptr},
        {"static triggers", PairRule::Static, PairRule::Static, true, true, nullptr},
        {"kinematic solid, static solid", PairRule::Kinematic, PairRule::Static, false, false, nullptr},
        {"kinematic solids", PairRule::Kinematic, PairRule::Kinematic, false, false, nullptr},
        {"kinematic solid, static trigger", PairRule::Kinematic, PairRule::Static, false, true,
         "a.enter(b)@1"},
        {"kinematic trigger, static solid", PairRule::Kinematic, PairRule::Static, true, false,
         "a.enter(b)@1"},
        {"dynamic solid, static solid", PairRule::Dynamic, PairRule::Static, false, false, "a.hitEnter(b)@1"},
        {"dynamic solid, kinematic solid", PairRule::Dynamic, PairRule::Kinematic, false, false,
         "a.hitEnter(b)@1"},
        {"dynamic trigger, dynamic solid", PairRule::Dynamic, PairRule::Dynamic, true, false, "a.enter(b)@1"},
    };
    for (const auto& r : rules) {
        SCOPED_TRACE(r.name);
        Scene s;
        Engine engine;
        auto make = [&](const char* name, PairRule::Kind kind, bool trigger, float x) {
            auto& o = s.object(name, {x, 0.0f, 0.0f});
            s.box(o, glm::vec3(1.0f), trigger);
            if (kind != PairRule::Static) s.body(o, kind == PairRule::Kinematic);
        };
        make("a", r.a, r.aTrigger, 0.0f);
        // Unit boxes 0.8 apart overlap by 0.2, so geometry is never the reason for a missing
        // callback.
        make("b", r.b, r.bTrigger, 0.8f);
        engine.tick(kStep);
        if (r.expectedEnter) {
            ASSERT_FALSE(s.log.empty());
            // Only the first line is compared. It names a as the receiver because a is created
            // first.
            EXPECT_EQ(s.log.front(), r.expectedEnter);
        } else {
            EXPECT_THAT(s.log, IsEmpty());
        }
    }
}

TEST(PhysicsCallbackTest, CollisionCarriesContactsSeenFromEachSide) {
    Engine engine;
    struct Hits : Component {
        std::vector<Collision> enters;
        std::vector<ContactPoint> firstContacts;
        void onCollisionEnter(Collision& c) override {
            // The contacts are copied to a vector of the component's own and emptied in the kept
            // Collision, so the checks after the tick do not depend on them outliving the
            // callback.
            enters.push_back(c);
            firstContacts.assign(c.contacts.begin(), c.contacts.end());
            enters.back().contacts = {};
        }
    };
    auto& ball = GameObject::create("ball");
    // The ball's lowest point is 0.45 and the floor's top 0.5, so they touch in the first step and
    // the contact height must lie close to 0.5.
    ball.transform().setPosition({0.0f, 0.95f, 0.0f});
    auto& ballShape = ball.addComponent<SphereCollider>();
    auto& rb = ball.addComponent<Rigidbody>();
    // Without gravity the approach speed stays at exactly 2, which lets the relative velocity be
    // checked to a thousandth.
    rb.setUseGravity(false);
    rb.setVelocity({0.0f, -2.0f, 0.0f});
    auto& ballHits = ball.addComponent<Hits>();
    auto& floor = GameObject::create("floor");
    auto& floorShape = floor.addComponent<BoxCollider>();
    floorShape.size = {10.0f, 1.0f, 10.0f};
    auto& floorHits = floor.addComponent<Hits>();
    engine.tick(kStep);
    // Exactly one enter a side is required before the entries are indexed below.
    ASSERT_EQ(ballHits.enters.size(), 1u);
    ASSERT_EQ(floorHits.enters.size(), 1u);
    const Collision& seenByBall = ballHits.enters[0];
    EXPECT_EQ(seenByBall.collider, &floorShape);
    EXPECT_EQ(seenByBall.gameObject, &floor);
    // The floor has no body, so the ball's side gets null here; a handler must check before using
    // it.
    EXPECT_EQ(seenByBall.rigidbody, nullptr);
    EXPECT_EQ(seenByBall.thisCollider, &ballShape);
    // The receiver's velocity minus the other's: -2 - 0 = -2 for the ball, and 0 - (-2) = 2 for
    // the floor further down.
    EXPECT_NEAR(seenByBall.relativeVelocity.y, -2.0f, 1e-3f);
    ASSERT_FALSE(ballHits.firstContacts.empty());
    EXPECT_GT(ballHits.firstContacts[0].normal.y, 0.99f);  // from the floor towards the ball
    EXPECT_NEAR(ballHits.firstContacts[0].point.y, 0.5f, 0.05f);
    EXPECT_EQ(ballHits.firstContacts[0].thisCollider, &ballShape);
    EXPECT_EQ(ballHits.firstContacts[0].otherCollider, &floorShape);
    const Collision& seenByFloor = floorHits.enters[0];
    EXPECT_EQ(seenByFloor.collider, &ballShape);
    EXPECT_EQ(seenByFloor.rigidbody, &rb);
    EXPECT_NEAR(seenByFloor.relativeVelocity.y, 2.0f, 1e-3f);
    ASSERT_FALSE(floorHits.firstContacts.empty());
    // The floor sees the same contact with the normal turned round, pointing from the ball towards
    // the floor. On either side it points at the receiver.
    EXPECT_LT(floorHits.firstContacts[0].normal.y, -0.99f);
}
