/*
 * Builds test objects and gathers the calls they receive as text in a single list, in order of
 * arrival. Scene owns that list and gives its address to the recorder on every object it makes, so
 * the Scene has to outlive any callback. A test places objects, adds shapes and bodies, advances
 * the engine with steps, and compares the log with lines put together by both and joined.
 */
#pragma once
// Test helper: small physics scenes whose objects write every trigger and collision call as
// "object.hook(other)@step".

#include <cmath>
#include <initializer_list>
#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Time.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Collision.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"

// In a namespace of its own, as the test files that include it share one program.
namespace ContactScene {

inline constexpr float kStep = 0.02f;  // one tick of this length is exactly one fixed step

inline int stepNumber() {
    // Rounded, because a quotient of floats may fall just short of a whole number, and truncating
    // 2.9999 would label step 3 as step 2.
    return static_cast<int>(std::lround(Time::fixedTime() / Time::fixedDeltaTime()));
}

// Writes every physics callback as "object.hook(other)@step".
struct ContactRecorder : Component {
    // Must be set before the first callback, since add writes through it; Scene::object does so.
    std::vector<std::string>* log = nullptr;
    void add(const char* hook, const Collider& other) {
        log->push_back(name() + "." + hook + "(" + other.name() + ")@" + std::to_string(stepNumber()));
    }
    void onTriggerEnter(Collider& other) override { add("enter", other); }
    void onTriggerStay(Collider& other) override { add("stay", other); }
    void onTriggerExit(Collider& other) override { add("exit", other); }
    void onCollisionEnter(Collision& c) override { add("hitEnter", *c.collider); }
    void onCollisionStay(Collision& c) override { add("hitStay", *c.collider); }
    void onCollisionExit(Collision& c) override { add("hitExit", *c.collider); }
};

// Moves its object by `offset` at every fixed step, from `start`.
struct Mover : Component {
    glm::vec3 start{0.0f};
    glm::vec3 offset{0.0f};
    int steps = 0;
    // The position is worked out from the start each time, so rounding errors do not add up. The
    // count rises first: after step 1 the object is already one offset away.
    void fixedUpdate() override { transform().setPosition(start + offset * static_cast<float>(++steps)); }
};

struct Scene {
    std::vector<std::string> log;

    GameObject& object(const char* name, glm::vec3 position) {
        auto& o = GameObject::create(name);
        o.transform().setPosition(position);
        // Points at this Scene's own list, so a Scene that is copied or moved would leave its
        // recorders writing to the old one.
        o.addComponent<ContactRecorder>().log = &log;
        return o;
    }
    BoxCollider& box(GameObject& o, glm::vec3 size, bool trigger) {
        auto& b = o.addComponent<BoxCollider>();
        // Set after the collider is added, so the values count from the next step or query on.
        b.size = size;
        b.isTrigger = trigger;
        return b;
    }
    SphereCollider& sphere(GameObject& o, float radius, bool trigger) {
        auto& s = o.addComponent<SphereCollider>();
        s.radius = radius;
        s.isTrigger = trigger;
        return s;
    }
    Rigidbody& body(GameObject& o, bool kinematic) {
        auto& rb = o.addComponent<Rigidbody>();
        rb.setIsKinematic(kinematic);
        // Without gravity a body that is not kinematic stays put unless a test or a contact moves
        // it.
        rb.setUseGravity(false);
        return rb;
    }
    Mover& mover(GameObject& o, glm::vec3 offset) {
        auto& m = o.addComponent<Mover>();
        // Read from the object now, so it has to be placed before its mover is added.
        m.start = o.transform().position();
        m.offset = offset;
        return m;
    }
    // A static ball-shaped trigger, like a coin.
    GameObject& coin(const char* name, glm::vec3 position, float radius = 0.5f) {
        auto& o = object(name, position);
        // No body is added, which leaves the collider static.
        sphere(o, radius, true);
        return o;
    }
    GameObject& kinematicBox(const char* name, glm::vec3 position, bool trigger = false) {
        auto& o = object(name, position);
        box(o, glm::vec3(1.0f), trigger);
        body(o, true);
        return o;
    }
    void steps(Engine& engine, int count) {
        for (int i = 0; i < count; ++i) engine.tick(kStep);
    }
};

// The line heard by a comes first. For car, coin, "enter" and 1 the result is car.enter(coin)@1,
// then coin.enter(car)@1, so the argument order states the expected call order.
inline std::vector<std::string> both(const std::string& a, const std::string& b, const std::string& hook,
                                     int step) {
    std::string at = "@" + std::to_string(step);
    return {a + "." + hook + "(" + b + ")" + at, b + "." + hook + "(" + a + ")" + at};
}

// Keeps the parts in the order given, since the log is compared in sequence.
inline std::vector<std::string> joined(std::initializer_list<std::vector<std::string>> parts) {
    std::vector<std::string> out;
    for (const auto& part : parts) out.insert(out.end(), part.begin(), part.end());
    return out;
}

}  // namespace ContactScene
