/*
 * Checks, by running whole engine steps, that trigger calls follow the real shapes of the volumes
 * and keep up with changes made between steps. Tables of cases drive most tests: each case builds
 * a new scene in its own Engine, ticks it, and compares either a counter of enters or the lines a
 * shared contact scene logs. The scenes that start at rest first run five steps, so that the
 * change under test falls between steps 5 and 6. Several tests repeat each case with a second
 * volume on the body, which must not alter the result.
 */
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "ContactScene.h"
#include "platform/core/Engine.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"

namespace {

using ContactScene::kStep;

// Counts enters from whatever collider arrives, so a test using it must make sure that only the
// volume under test can reach its object.
struct EnterCounter : Component {
    int enters = 0;
    void onTriggerEnter(Collider&) override { ++enters; }
};

// A unit box (or a ball of radius 0.5) at the origin turned about y, as a static trigger, and a
// kinematic unit box (or ball) placed where its bounding box meets the trigger's.
struct OverlapCase {
    const char* name;
    bool triggerIsBox;
    float triggerYawDegrees;
    bool otherIsBox;
    glm::vec3 otherPosition;
    // Whether the true shapes meet. The bounding boxes meet in every case, so a test on those
    // alone would fail the false ones.
    bool overlaps;
};

const OverlapCase kCases[] = {
    {"turned box, box clear of its corner", true, 45.0f, true, {0.9f, 0.0f, 0.9f}, false},
    {"turned box, box over its corner", true, 45.0f, true, {0.8f, 0.0f, 0.8f}, true},
    {"turned box, ball clear of its face", true, 45.0f, false, {0.85f, 0.0f, 0.85f}, false},
    {"turned box, ball on its face", true, 45.0f, false, {0.6f, 0.0f, 0.6f}, true},
    {"box, ball clear of its edge", true, 0.0f, false, {0.9f, 0.9f, 0.0f}, false},
    {"box, ball over its edge", true, 0.0f, false, {0.8f, 0.8f, 0.0f}, true},
    {"ball, ball clear on the diagonal", false, 0.0f, false, {0.8f, 0.8f, 0.0f}, false},
    {"ball, ball into it on the diagonal", false, 0.0f, false, {0.6f, 0.6f, 0.0f}, true},
};

// Sizes stay at the components' defaults, which the case table's numbers rely on.
void addVolume(GameObject& o, bool box, bool trigger) {
    if (box) {
        auto& b = o.addComponent<BoxCollider>();
        b.isTrigger = trigger;
    } else {
        auto& s = o.addComponent<SphereCollider>();
        s.isTrigger = trigger;
    }
}

}  // namespace

TEST(TriggerOverlapTest, VolumesWhoseBoundingBoxesMeetEnterOnlyWhenTheVolumesDo) {
    for (const OverlapCase& c : kCases) {
        // The body is one volume, or a compound with a second volume far behind it.
        for (bool compound : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (compound ? ", body of two volumes" : ""));
            Engine engine;
            auto& zone = GameObject::create("zone");
            zone.transform().setEulerAngles({0.0f, c.triggerYawDegrees, 0.0f});
            addVolume(zone, c.triggerIsBox, true);
            auto& counter = zone.addComponent<EnterCounter>();

            auto& car = GameObject::create("car");
            car.transform().setPosition(c.otherPosition);
            car.addComponent<Rigidbody>().setIsKinematic(true);
            addVolume(car, c.otherIsBox, false);
            if (compound) {
                auto& tail = GameObject::create("tail");
                tail.transform().setParent(&car.transform(), false);
                // Four units behind the body, the tail stays well away from the zone at the
                // origin, so an enter can come only from the volume under test.
                tail.transform().setLocalPosition({0.0f, 0.0f, -4.0f});
                tail.addComponent<BoxCollider>();
            }
            // A single step has to be enough: an overlap present from the start must enter in the
            // first one.
            engine.tick(kStep);
            EXPECT_EQ(counter.enters > 0, c.overlaps);
        }
    }
}

// A body's child volume can move while the body itself stays put. The test first moves the body,
// then only the child, so a position remembered relative to the body would miss the coin.
TEST(TriggerOverlapTest, ATriggerMovedAgainstItsBodyIsFoundWhereItNowIs) {
    Engine engine;
    auto& coin = GameObject::create("coin");
    coin.transform().setPosition({0.0f, 0.0f, 3.0f});
    coin.addComponent<SphereCollider>();
    // The counter sits on the solid ball, not on the trigger: both sides of a trigger pair get the
    // call.
    auto& counter = coin.addComponent<EnterCounter>();

    auto& car = GameObject::create("car");
    car.addComponent<Rigidbody>().setIsKinematic(true);
    car.addComponent<BoxCollider>();
    auto& sensorObject = GameObject::create("sensor");
    sensorObject.transform().setParent(&car.transform(), false);
    sensorObject.transform().setLocalPosition({0.0f, 0.0f, -3.0f});
    sensorObject.addComponent<BoxCollider>().isTrigger = true;

    // The body moves on its own a few steps: its volumes go with it, the coin stays clear.
    for (int i = 0; i < 3; ++i) {
        // Moves of 0, 0.01 and 0.02 leave the sensor near z = -3 and the car's front near 0.5, far
        // from the coin, which starts at 2.5.
        car.transform().setPosition({0.0f, 0.0f, 0.01f * static_cast<float>(i)});
        engine.tick(kStep);
    }
    EXPECT_EQ(counter.enters, 0);
    // Now only the sensor moves, forward onto the coin.
    sensorObject.transform().setLocalPosition({0.0f, 0.0f, 3.0f});
    // The sensor is now centred at 0.02 + 3 = 3.02, right over the coin at 3, and must enter in
    // this very step.
    engine.tick(kStep);
    EXPECT_EQ(counter.enters, 1);
}

namespace {

using namespace ContactScene;

// The calls of one step, in the order they came.
std::vector<std::string> callsAt(const std::vector<std::string>& log, int step) {
    // The "@" is part of the match so that step 6 does not also pick up a line ending in "@16".
    const std::string at = "@" + std::to_string(step);
    std::vector<std::string> out;
    for (const std::string& line : log) {
        if (line.ends_with(at)) out.push_back(line);
    }
    return out;
}

// A kinematic unit box resting in a static unit trigger (a vehicle waiting on its pad), then one
// thing changes between two steps.
struct RestingScene {
    // Holds the log that the test reads, and builds the objects pointed to below.
    Scene s;
    GameObject* car = nullptr;
    GameObject* volumeObject = nullptr;  // the car, or a child of it holding its box
    BoxCollider* carBox = nullptr;
    GameObject* zone = nullptr;
    // Just one of zoneBox and zoneBall is set, depending on the case's zoneIsBall; the other stays
    // null.
    BoxCollider* zoneBox = nullptr;
    SphereCollider* zoneBall = nullptr;
};

struct RestingChange {
    const char* name;
    bool zoneIsBall;
    bool volumeOnChild;
    // Runs once, after the fifth step. It may use only the zone shape that zoneIsBall selects,
    // since the other pointer is null.
    void (*change)(RestingScene&);
    bool overlapsAfter;
};

// At the start the car's box ends at x = 0.5 and the zone, centred at 0.6, begins at 0.1. Each
// change meant to part them opens a gap: a zone 0.1 wide begins at 0.55, a car box 0.1 wide ends
// at 0.05, and a zone 0.2 wide at 1.3 begins at 1.2. Making the trigger solid is different: the
// shapes still overlap, but the trigger pair must end all the same.
const RestingChange kRestingChanges[] = {
    {"nothing changes", false, false, [](RestingScene&) {}, true},
    {"nothing changes, ball", true, false, [](RestingScene&) {}, true},
    {"the body moves off", false, false,
     [](RestingScene& r) {
         r.car->transform().setPosition({-5.0f, 0.0f, 0.0f});
     },
     false},
    {"the trigger moves off", false, false,
     [](RestingScene& r) {
         r.zone->transform().setPosition({5.0f, 0.0f, 0.0f});
     },
     false},
    {"the trigger turns so that it clears the box", false, false,
     [](RestingScene& r) {
         r.zone->transform().setPosition({1.3f, 0.0f, 0.0f});
         r.zoneBox->size = {0.2f, 1.0f, 3.0f};
     },
     false},
    {"the trigger shrinks", false, false, [](RestingScene& r) { r.zoneBox->size = glm::vec3(0.1f); }, false},
    {"the ball shrinks", true, false, [](RestingScene& r) { r.zoneBall->radius = 0.05f; }, false},
    {"the body's box shifts on its object", false, false,
     [](RestingScene& r) {
         r.carBox->center = {-3.0f, 0.0f, 0.0f};
     },
     false},
    {"the body's box shrinks", false, false, [](RestingScene& r) { r.carBox->size = glm::vec3(0.1f); },
     false},
    {"the box's object moves against the body", false, true,
     [](RestingScene& r) {
         r.volumeObject->transform().setLocalPosition({-3.0f, 0.0f, 0.0f});
     },
     false},
    {"the box's object is scaled down", false, true,
     [](RestingScene& r) { r.volumeObject->transform().setLocalScale(glm::vec3(0.1f)); }, false},
    {"the trigger is made solid", false, false, [](RestingScene& r) { r.zoneBox->isTrigger = false; }, false},
    {"the body is sent off by movePosition", false, false,
     [](RestingScene& r) {
         // The transform is not set here; the body is only told where to go, and the exit is still
         // expected in the step that takes it there.
         r.car->getComponent<Rigidbody>()->movePosition({-5.0f, 0.0f, 0.0f});
     },
     false},
};

}  // namespace

TEST(TriggerOverlapTest, AnOverlapAtRestEndsAtTheStepAfterEitherVolumeChanges) {
    for (const RestingChange& c : kRestingChanges) {
        // The body is one volume, or a compound with a second, solid volume far behind it.
        for (bool compound : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (compound ? ", body of two volumes" : ""));
            Engine engine;
            RestingScene r;
            r.car = &r.s.object("car", {0.0f, 0.0f, 0.0f});
            r.s.body(*r.car, true);
            r.volumeObject = r.car;
            if (c.volumeOnChild) {
                r.volumeObject = &GameObject::create("carVolume");
                r.volumeObject->transform().setParent(&r.car->transform(), false);
            }
            r.carBox = &r.s.box(*r.volumeObject, glm::vec3(1.0f), false);
            if (compound) {
                auto& tail = GameObject::create("tail");
                tail.transform().setParent(&r.car->transform(), false);
                // The tail keeps clear of the zone before and after every change, so the expected
                // number of calls is the same with or without it.
                tail.transform().setLocalPosition({0.0f, 0.0f, -6.0f});
                tail.addComponent<BoxCollider>();
            }
            r.zone = &r.s.object("zone", {0.6f, 0.0f, 0.0f});
            if (c.zoneIsBall) {
                r.zoneBall = &r.s.sphere(*r.zone, 0.5f, true);
            } else {
                r.zoneBox = &r.s.box(*r.zone, glm::vec3(1.0f), true);
            }
            r.s.steps(engine, 5);
            const std::vector<std::string> resting = callsAt(r.s.log, 5);
            // One line from the car and one from the zone. Both must be stays by now, the enter
            // being long past, or the change would not be tested on a settled pair.
            ASSERT_EQ(resting.size(), 2u);
            for (const std::string& line : resting) EXPECT_THAT(line, ::testing::HasSubstr(".stay("));

            c.change(r);
            engine.tick(kStep);
            const std::vector<std::string> after = callsAt(r.s.log, 6);
            // Again exactly two, so neither side may miss its call, and a pair may not both exit
            // and enter anew in one step.
            ASSERT_EQ(after.size(), 2u);
            for (const std::string& line : after)
                EXPECT_THAT(line, ::testing::HasSubstr(c.overlapsAfter ? ".stay(" : ".exit("));
        }
    }
}

namespace {

// A kinematic unit box resting against a static unit box, both also overlapping a third, trigger
// volume, so that both are tested at every step; then their own pair begins to count.
struct StartingCase {
    const char* name;
    // The car's and the zone's layers ignore each other until the change.
    bool layersApartAtFirst;
    // When false, the zone starts solid, and the resting pair of a kinematic and a static box must
    // give no calls.
    bool zoneTriggerAtFirst;
};

const StartingCase kStartingCases[] = {
    {"the static box made a trigger", false, false},
    {"their layers allowed to meet again", true, true},
};

// Two separate layers of their own, so that switching this pair off leaves both boxes' pairs with
// the probe alone.
constexpr int kCarLayer = 8;
constexpr int kZoneLayer = 9;

}  // namespace

TEST(TriggerOverlapTest, AVolumePairAtRestThatBeginsToCountEntersAtTheNextStep) {
    for (const StartingCase& c : kStartingCases) {
        SCOPED_TRACE(c.name);
        Engine engine;
        Scene s;
        auto& car = s.kinematicBox("car", {0.0f, 0.0f, 0.0f});
        car.layer = kCarLayer;
        auto& zone = s.object("zone", {0.6f, 0.0f, 0.0f});
        zone.layer = kZoneLayer;
        BoxCollider& zoneBox = s.box(zone, glm::vec3(1.0f), c.zoneTriggerAtFirst);
        auto& probe = GameObject::create("probe");
        // The probe covers x from -0.2 to 0.8 and y from 0.3 to 1.3, so it overlaps the tops of
        // both the car and the zone.
        probe.transform().setPosition({0.3f, 0.8f, 0.0f});
        probe.addComponent<BoxCollider>().isTrigger = true;
        probe.addComponent<Rigidbody>().setIsKinematic(true);
        // Set before the first step; otherwise the overlapping pair would enter at once and there
        // would be no later beginning to test.
        if (c.layersApartAtFirst) Physics::ignoreLayerCollision(kCarLayer, kZoneLayer, true);
        s.steps(engine, 5);
        // Only the probe's pairs so far.
        for (const std::string& line : s.log) EXPECT_THAT(line, ::testing::HasSubstr("(probe)"));
        // Clears the lines only, not the step count, so the next lines end in "@6".
        s.log.clear();

        if (c.layersApartAtFirst) Physics::ignoreLayerCollision(kCarLayer, kZoneLayer, false);
        // This is the change in the first case. In the second the zone is a trigger already, and
        // lifting the layer rule above is what counts.
        zoneBox.isTrigger = true;
        engine.tick(kStep);
        // A superset is enough, because the probe's own pairs go on logging in the same step.
        EXPECT_THAT(s.log, ::testing::IsSupersetOf({"car.enter(zone)@6", "zone.enter(car)@6"}));
    }
}
