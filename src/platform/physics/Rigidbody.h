#pragma once
// Rigidbody: puts its object under the physics simulation. Every collider on the object or its
// children (down to the next Rigidbody) is part of the body.
// - Dynamic: gravity, forces and contacts move it; its transform follows it after each step, and
//   moving the transform from game code teleports it (velocity kept).
// - Kinematic: it follows its transform at every step (a teleport: no velocity, nothing is
//   pushed), or sweeps to a movePosition/moveRotation target with the velocity that takes. Forces
//   are ignored. Switching to dynamic starts it from rest.
// The centre of mass is the object's origin. Angular values are in radians and world axes.
// Settings made while the body is outside the world (inactive object) apply when it enters.

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/core/Component.h"

class PhysicsWorld;
struct PhysicsActor;

enum class ForceMode {
    Force,           // mass * distance / time^2, spread over the next step
    Acceleration,    // distance / time^2 over the next step, whatever the mass
    Impulse,         // mass * distance / time, at once
    VelocityChange,  // distance / time, at once, whatever the mass
};

// Axes the simulation may not move or turn the body along (world axes); combine with |.
namespace RigidbodyConstraints {
constexpr unsigned None = 0;
constexpr unsigned FreezePositionX = 1u << 1;
constexpr unsigned FreezePositionY = 1u << 2;
constexpr unsigned FreezePositionZ = 1u << 3;
constexpr unsigned FreezeRotationX = 1u << 4;
constexpr unsigned FreezeRotationY = 1u << 5;
constexpr unsigned FreezeRotationZ = 1u << 6;
constexpr unsigned FreezePosition = FreezePositionX | FreezePositionY | FreezePositionZ;
constexpr unsigned FreezeRotation = FreezeRotationX | FreezeRotationY | FreezeRotationZ;
constexpr unsigned FreezeAll = FreezePosition | FreezeRotation;
}  // namespace RigidbodyConstraints

class Rigidbody : public Component {
public:
    Rigidbody();
    ~Rigidbody() override;

    bool isKinematic() const { return isKinematic_; }
    void setIsKinematic(bool kinematic);
    float mass() const { return mass_; }
    void setMass(float kilograms);
    bool useGravity() const { return useGravity_; }
    void setUseGravity(bool use);
    // Each step keeps (1 - drag * step seconds) of the velocity: 0 loses nothing.
    float drag() const { return drag_; }
    void setDrag(float drag);
    float angularDrag() const { return angularDrag_; }
    void setAngularDrag(float drag);
    unsigned constraints() const { return constraints_; }
    void setConstraints(unsigned constraints);
    bool freezeRotation() const;
    void setFreezeRotation(bool freeze);

    // A kinematic body reports the velocity of its last movePosition/moveRotation sweep.
    glm::vec3 velocity() const;
    void setVelocity(const glm::vec3& metresPerSecond);
    glm::vec3 angularVelocity() const;
    void setAngularVelocity(const glm::vec3& radiansPerSecond);

    void addForce(const glm::vec3& force, ForceMode mode = ForceMode::Force);
    // The force is given in the body's own axes (z is its forward).
    void addRelativeForce(const glm::vec3& force, ForceMode mode = ForceMode::Force);
    void addTorque(const glm::vec3& torque, ForceMode mode = ForceMode::Force);
    void addRelativeTorque(const glm::vec3& torque, ForceMode mode = ForceMode::Force);

    // Where the body goes in the next step; a kinematic body sweeps there, a dynamic one teleports.
    void movePosition(const glm::vec3& position);
    void moveRotation(const glm::quat& rotation);

    // The body's pose in the simulation (its transform catches up after each step).
    glm::vec3 position() const;
    glm::quat rotation() const;

    void sleep();
    void wakeUp();
    bool isSleeping() const;

    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;

private:
    friend class ActorRegistry;
    // Pushes every setting to the Bullet body; the world calls it when the body enters or its
    // colliders change (the inertia depends on them).
    void applySettings();

    PhysicsWorld* world_ = nullptr;  // set while in the world
    PhysicsActor* actor_ = nullptr;
    bool isKinematic_ = false;
    bool useGravity_ = true;
    float mass_ = 1.0f;
    float drag_ = 0.0f;
    float angularDrag_ = 0.05f;
    unsigned constraints_ = RigidbodyConstraints::None;
    // Kept while outside the world.
    glm::vec3 velocity_{0.0f};
    glm::vec3 angularVelocity_{0.0f};
};
