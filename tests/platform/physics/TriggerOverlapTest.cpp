#include <string>

#include <gtest/gtest.h>

#include "platform/core/Engine.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"

namespace {

constexpr float kStep = 0.02f;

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
                tail.transform().setLocalPosition({0.0f, 0.0f, -4.0f});
                tail.addComponent<BoxCollider>();
            }
            engine.tick(kStep);
            EXPECT_EQ(counter.enters > 0, c.overlaps);
        }
    }
}

TEST(TriggerOverlapTest, ATriggerMovedAgainstItsBodyIsFoundWhereItNowIs) {
    Engine engine;
    auto& coin = GameObject::create("coin");
    coin.transform().setPosition({0.0f, 0.0f, 3.0f});
    coin.addComponent<SphereCollider>();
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
        car.transform().setPosition({0.0f, 0.0f, 0.01f * static_cast<float>(i)});
        engine.tick(kStep);
    }
    EXPECT_EQ(counter.enters, 0);
    // Now only the sensor moves, forward onto the coin.
    sensorObject.transform().setLocalPosition({0.0f, 0.0f, 3.0f});
    engine.tick(kStep);
    EXPECT_EQ(counter.enters, 1);
}
