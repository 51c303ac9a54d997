// The layer collision matrix: which layers' volumes meet at all.

#include <string>
#include <utility>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "ContactScene.h"
#include "platform/log/Log.h"
#include "platform/physics/Physics.h"

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;
using namespace ContactScene;

namespace {

// Stands for all 32 layers only as the first of a pair; ignoreAll does not look for it in the
// second place.
constexpr int kEveryLayer = -1;  // in a case's ignored pairs: the other layer against all 32

// aLayer goes to the moving object (car or ball) and bLayer to the static one (coin or floor).
// Both table tests run every row, so touch has to hold for triggers and for solid contacts alike.
struct LayerCase {
    const char* name;
    int aLayer, bLayer;
    std::vector<std::pair<int, int>> ignored;
    bool touch;
};

// Call it after the Engine is built, as each test here does. Apart from kEveryLayer in the first
// place, values go to Physics unchecked.
void ignoreAll(const std::vector<std::pair<int, int>>& pairs) {
    for (auto [a, b] : pairs) {
        if (a != kEveryLayer) {
            Physics::ignoreLayerCollision(a, b);
            continue;
        }
        // The pair {kEveryLayer, 9} becomes 32 calls, (0, 9) to (31, 9), so layer 9 is also set to
        // ignore itself.
        for (int layer = 0; layer < 32; ++layer) Physics::ignoreLayerCollision(layer, b);
    }
}

// The third row names 8 and 9 in separate pairs but never together, so volumes on them still meet.
// It would fail if ignoring a pair switched off a whole layer.
const LayerCase kLayerCases[] = {
    {"the two layers ignored", 8, 9, {{8, 9}}, false},
    {"the two layers ignored, named the other way round", 8, 9, {{9, 8}}, false},
    {"another pair ignored", 8, 9, {{8, 10}, {9, 9}}, true},
    {"one layer ignoring itself", 8, 8, {{8, 8}}, false},
    // The matrix has no row for it: nothing can keep it apart.
    {"a layer outside the matrix", 40, 9, {{kEveryLayer, 9}}, true},
};

}  // namespace

TEST(LayerCollisionTest, VolumesOnIgnoredLayersGetNoTriggerCalls) {
    for (const auto& c : kLayerCases) {
        SCOPED_TRACE(c.name);
        Scene s;
        // A new Engine for each row: the first two rows ignore 8 against 9, yet the third expects
        // them to meet, so ignored pairs must not carry over from one case to the next.
        Engine engine;
        ignoreAll(c.ignored);
        // The unit box reaches from x = -0.2 to 0.8 and so covers the coin's centre from the
        // start. Nothing moves, so only the layers decide whether the log fills.
        s.kinematicBox("car", {0.3f, 0.0f, 0.0f}).layer = c.aLayer;
        s.coin("coin", {0.0f, 0.0f, 0.0f}).layer = c.bLayer;
        s.steps(engine, 2);
        if (c.touch) {
            EXPECT_THAT(
                s.log,
                ElementsAreArray(joined({both("car", "coin", "enter", 1), both("car", "coin", "stay", 2)})));
        } else {
            EXPECT_THAT(s.log, IsEmpty());
        }
    }
}

TEST(LayerCollisionTest, BodiesOnIgnoredLayersNeitherPushNorGetCollisionCalls) {
    for (const auto& c : kLayerCases) {
        SCOPED_TRACE(c.name);
        Scene s;
        Engine engine;
        ignoreAll(c.ignored);
        auto& ball = s.object("ball", {0.0f, 1.0f, 0.0f});
        ball.layer = c.aLayer;
        // The ball's lowest point is 1.0 - 0.5 = 0.5, just the top of the one-unit-high floor, so
        // contact is due in the first step.
        s.sphere(ball, 0.5f, false);
        s.body(ball, false).setUseGravity(true);
        auto& floor = s.object("floor", {0.0f, 0.0f, 0.0f});
        floor.layer = c.bLayer;
        s.box(floor, {10.0f, 1.0f, 10.0f}, false);
        // Long enough to tell the outcomes apart by height: at 0.02 s a step this is 0.6 s, and a
        // free fall at about 9.8 m/s² would cover some 1.8 m, from y = 1 to below 0.
        s.steps(engine, 30);
        if (c.touch) {
            // Stops the test here if nothing was logged, since front() on an empty log is
            // undefined.
            ASSERT_FALSE(s.log.empty());
            EXPECT_EQ(s.log.front(), "ball.hitEnter(floor)@1");
            EXPECT_GT(ball.transform().position().y, 0.9f);  // resting on the floor
        } else {
            EXPECT_THAT(s.log, IsEmpty());
            EXPECT_LT(ball.transform().position().y, 0.0f);  // fell through it
        }
    }
}

TEST(LayerCollisionTest, ABodysCollidersAreKeptApartOneByOne) {
    Scene s;
    Engine engine;
    Physics::ignoreLayerCollision(8, 9);
    // One body, two volumes on two layers, both over the coin: only the sensor's layer meets it.
    auto& car = s.object("car", {0.0f, 0.0f, 0.0f});
    car.layer = 8;
    s.box(car, glm::vec3(1.0f), false);
    s.body(car, true);
    auto& sensor = s.object("sensor", {0.0f, 0.0f, 0.0f});
    sensor.layer = 10;
    // The sensor has no body of its own. As a child of the car it belongs to the car's body, which
    // puts two colliders on different layers into one body.
    sensor.transform().setParent(&car.transform());
    s.box(sensor, glm::vec3(1.0f), true);
    s.coin("coin", {0.2f, 0.0f, 0.0f}).layer = 9;
    engine.tick(kStep);
    // The body's object hears of its sensor's pair, as always; nothing of its own box's.
    EXPECT_THAT(s.log, ElementsAre("sensor.enter(coin)@1", "car.enter(coin)@1", "coin.enter(sensor)@1"));
}

// Plain function pointers, which lambdas convert to only if they capture nothing; that is why hull
// and coin are passed in.
struct LayerChangeCase {
    const char* name;
    void (*leave)(GameObject& hull, GameObject& coin);
    void (*comeBack)(GameObject& hull, GameObject& coin);
};

// Each case runs the same timetable: enter in step 1, stay in step 2, leave, exit in step 3,
// silence in step 4, come back, enter in step 5.
TEST(LayerCollisionTest, ChangesAtRunTimeEndOverlapsWithAnExitAndLetThemEnterAgain) {
    const LayerChangeCase cases[] = {
        {"the pair of layers ignored", [](GameObject&, GameObject&) { Physics::ignoreLayerCollision(10, 9); },
         [](GameObject&, GameObject&) { Physics::ignoreLayerCollision(10, 9, false); }},
        {"a body's collider moved to an ignored layer", [](GameObject& hull, GameObject&) { hull.layer = 8; },
         [](GameObject& hull, GameObject&) { hull.layer = 10; }},
        {"a static collider moved to an ignored layer", [](GameObject&, GameObject& coin) { coin.layer = 8; },
         [](GameObject&, GameObject& coin) { coin.layer = 9; }},
    };
    for (const auto& c : cases) {
        // The body's volume on its own object (one shape), or on a child away from the body's
        // origin (a compound, whose children are judged one by one).
        for (bool onChild : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (onChild ? ", volume on a child" : ", volume on the body"));
            Scene s;
            Engine engine;
            // Layer 8 is cut off from both 9 and 10, so either object can be moved there to lose
            // the other. The first case leaves the objects' layers alone and switches the pair 10
            // and 9 instead.
            Physics::ignoreLayerCollision(8, 9);
            Physics::ignoreLayerCollision(8, 10);
            auto& hull = s.object("hull", {0.0f, 0.0f, 0.5f});
            hull.layer = 10;
            s.box(hull, glm::vec3(1.0f), false);
            if (onChild) {
                // Made without the scene's object(), so the car records nothing. With a recorder
                // it would log its own car.enter(coin), as the parent does in the sensor test
                // above, and the expected list would no longer fit both variants.
                auto& car = GameObject::create("car");
                s.body(car, true);
                hull.transform().setParent(&car.transform());
            } else {
                s.body(hull, true);
            }
            auto& coin = s.coin("coin", {0.3f, 0.0f, 0.5f});
            coin.layer = 9;
            s.steps(engine, 2);
            c.leave(hull, coin);
            // Two steps, not one: the second shows that an ended pair stays quiet after its exit.
            s.steps(engine, 2);
            c.comeBack(hull, coin);
            engine.tick(kStep);
            EXPECT_THAT(s.log, ElementsAreArray(joined(
                                   {both("hull", "coin", "enter", 1), both("hull", "coin", "stay", 2),
                                    both("hull", "coin", "exit", 3), both("hull", "coin", "enter", 5)})));
        }
    }
}

TEST(LayerCollisionTest, RaysAndOverlapTestsKeepToTheirOwnMasks) {
    Engine engine;
    // Layer 8 ends up ignoring every layer in the matrix, itself included, so a query that
    // consulted the matrix could not find the ground.
    for (int layer = 0; layer < 32; ++layer) Physics::ignoreLayerCollision(layer, 8);
    auto& ground = GameObject::create("ground");
    ground.layer = 8;
    auto& box = ground.addComponent<BoxCollider>();
    box.size = {10.0f, 1.0f, 10.0f};
    engine.tick(kStep);
    auto hit = Physics::raycast(Ray({0.0f, 10.0f, 0.0f}, {0.0f, -1.0f, 0.0f}));
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->collider, &box);
    EXPECT_THAT(Physics::overlapSphere({0.0f, 0.0f, 0.0f}, 1.0f), ElementsAre(&box));
    // The mask has every bit set but bit 8, the ground's layer, so the same ray that hit above now
    // finds nothing.
    EXPECT_FALSE(
        Physics::raycast(Ray({0.0f, 10.0f, 0.0f}, {0.0f, -1.0f, 0.0f}), Physics::Infinity, ~(1 << 8)));
}

TEST(LayerCollisionTest, IgnoringGoesBothWaysAndRefusesLayersOutside0To31) {
    Engine engine;
    LogCapture capture;
    // A pair starts out not ignored. The calls that follow set it as (3, 7), read it as (7, 3) and
    // clear it as (7, 3), so each direction is used for writing and reading.
    EXPECT_FALSE(Physics::getIgnoreLayerCollision(3, 7));
    Physics::ignoreLayerCollision(3, 7);
    EXPECT_TRUE(Physics::getIgnoreLayerCollision(7, 3));
    Physics::ignoreLayerCollision(7, 3, false);
    EXPECT_FALSE(Physics::getIgnoreLayerCollision(3, 7));
    EXPECT_FALSE(capture.contains("Physics::ignoreLayerCollision"));

    // 32 and -1 are the nearest values outside the range, one past each end, and each is tried in
    // a different argument.
    Physics::ignoreLayerCollision(3, 32);
    Physics::ignoreLayerCollision(-1, 3);
    EXPECT_TRUE(
        capture.contains("Physics::ignoreLayerCollision(3, 32): layers are 0 to 31; nothing changed"));
    EXPECT_TRUE(
        capture.contains("Physics::ignoreLayerCollision(-1, 3): layers are 0 to 31; nothing changed"));
    EXPECT_FALSE(Physics::getIgnoreLayerCollision(3, 32));
}

TEST(LayerCollisionTest, ASleepingBodyKeepsItsContactWhenALayerChangesUnderIt) {
    Scene s;
    Engine engine;
    Physics::ignoreLayerCollision(5, 6);  // any pair: the matrix is in use
    // The ball's lowest point is 0.49 against a floor top of 0.5, so it starts in slight contact
    // and has little movement to lose before it sleeps.
    auto& ball = s.object("ball", {0.0f, 0.99f, 0.0f});
    s.sphere(ball, 0.5f, false);
    auto& rb = s.body(ball, false);
    rb.setUseGravity(true);
    auto& floor = s.object("floor", {0.0f, 0.0f, 0.0f});
    s.box(floor, {10.0f, 1.0f, 10.0f}, false);
    int steps = 0;
    // The bound turns a ball that never sleeps into a failed assertion instead of an endless loop.
    // The count is kept because the expected lines carry step numbers: asleep after 40 steps, the
    // next two are 41 and 42.
    while (!rb.isSleeping() && steps < 1000) {
        engine.tick(kStep);
        ++steps;
    }
    ASSERT_TRUE(rb.isSleeping());
    s.log.clear();
    // Had the change dropped the contact and built it anew, the log would show hitExit or hitEnter
    // rather than two plain hitStay steps.
    floor.layer = 3;  // still touching the ball's layer
    s.steps(engine, 2);
    const int at = steps + 1;
    EXPECT_THAT(s.log, ElementsAreArray(joined({both("ball", "floor", "hitStay", at),
                                                both("ball", "floor", "hitStay", at + 1)})));
}

TEST(LayerCollisionTest, LayersSetBeforeAnyPairIsIgnoredCountOnceOneIs) {
    Scene s;
    Engine engine;
    auto& car = s.kinematicBox("car", {0.3f, 0.0f, 0.0f});
    auto& coin = s.coin("coin", {0.0f, 0.0f, 0.0f});
    engine.tick(kStep);
    // While every layer touches, a layer changes nothing; then it does.
    car.layer = 8;
    coin.layer = 9;
    engine.tick(kStep);
    // No layer is assigned after this call, so the exit in step 3 can only come from the layers
    // set before step 2.
    Physics::ignoreLayerCollision(8, 9);
    engine.tick(kStep);
    EXPECT_THAT(s.log,
                ElementsAreArray(joined({both("car", "coin", "enter", 1), both("car", "coin", "stay", 2),
                                         both("car", "coin", "exit", 3)})));
}
