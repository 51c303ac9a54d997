/*
 * Keeps a body's settings in its own fields and carries them, along with velocities, forces and
 * move targets, to the Bullet body of its actor. The setters store their value first, then call
 * applySettings(), which rebuilds the Bullet side from the fields as a whole. Without an actor,
 * settings and velocities stay in the fields, moves go straight to the transform and forces are
 * dropped. Enabling the component registers it with the physics world; disabling, destroying or
 * deleting it takes it out again.
 */
#include "platform/physics/Rigidbody.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Engine.h"
#include "platform/core/Time.h"
#include "platform/physics/BulletConvert.h"
#include "platform/physics/PhysicsActor.h"
#include "platform/physics/PhysicsWorld.h"

using namespace BulletConvert;

namespace {

// The floor for a mass: Bullet reads mass 0 as a body that cannot move, so setMass(0) must still
// leave something above it.
constexpr float kMinMass = 1e-7f;

// Bullet keeps (1 - damping)^seconds of the velocity; the engine's drag keeps (1 - drag * step) per step.
float dampingFor(float drag, float stepSeconds) {
    // Example: drag 1 at a step of 0.02 s keeps 0.98 per step, 0.98^50 = 0.364 per second, so the
    // damping is 0.636. Where drag * step reaches 1, nothing is kept and the damping is 1.
    if (drag <= 0.0f) return 0.0f;
    float keptPerStep = std::max(0.0f, 1.0f - drag * stepSeconds);
    return std::clamp(1.0f - std::pow(keptPerStep, 1.0f / stepSeconds), 0.0f, 1.0f);
}

// 0 for a frozen axis, 1 for a free one: freezing X and Z gives (0, 1, 0).
btVector3 axisFactors(unsigned constraints, unsigned freezeX, unsigned freezeY, unsigned freezeZ) {
    return {(constraints & freezeX) ? 0.0f : 1.0f, (constraints & freezeY) ? 0.0f : 1.0f,
            (constraints & freezeZ) ? 0.0f : 1.0f};
}

}  // namespace

Rigidbody::Rigidbody() = default;

Rigidbody::~Rigidbody() {
    if (world_) world_->removeBody(*this);
}

void Rigidbody::setIsKinematic(bool kinematic) {
    if (kinematic == isKinematic_) return;
    // Set before applySettings(), which picks its branch by this flag.
    isKinematic_ = kinematic;
    if (!actor_) return;
    if (!kinematic) {
        // A body driven by its transform has no momentum of its own: it starts from rest.
        actor_->body()->setLinearVelocity(btVector3(0, 0, 0));
        actor_->body()->setAngularVelocity(btVector3(0, 0, 0));
    }
    applySettings();
}

void Rigidbody::setMass(float kilograms) {
    mass_ = std::max(kilograms, kMinMass);
    applySettings();
}

void Rigidbody::setUseGravity(bool use) {
    useGravity_ = use;
    applySettings();
}

void Rigidbody::setDrag(float drag) {
    drag_ = std::max(drag, 0.0f);
    applySettings();
}

void Rigidbody::setAngularDrag(float drag) {
    angularDrag_ = std::max(drag, 0.0f);
    applySettings();
}

void Rigidbody::setConstraints(unsigned constraints) {
    constraints_ = constraints & RigidbodyConstraints::FreezeAll;
    applySettings();
}

bool Rigidbody::freezeRotation() const {
    return (constraints_ & RigidbodyConstraints::FreezeRotation) == RigidbodyConstraints::FreezeRotation;
}

void Rigidbody::setFreezeRotation(bool freeze) {
    setConstraints(freeze ? constraints_ | RigidbodyConstraints::FreezeRotation
                          : constraints_ & ~RigidbodyConstraints::FreezeRotation);
}

glm::vec3 Rigidbody::velocity() const {
    return actor_ ? toGlm(actor_->body()->getLinearVelocity()) : velocity_;
}

void Rigidbody::setVelocity(const glm::vec3& metresPerSecond) {
    // The value is kept even for a kinematic body here; once there is an actor, a kinematic body
    // ignores it.
    if (!actor_) {
        velocity_ = metresPerSecond;
        return;
    }
    if (isKinematic_) return;
    btRigidBody* b = actor_->body();
    // setLinearVelocity() takes the vector as it is, so the factor is applied here to keep frozen
    // axes at zero.
    b->setLinearVelocity(toBt(metresPerSecond) * b->getLinearFactor());
    // A sleeping body is not moved by the step, so a new velocity has to wake it.
    b->activate(true);
}

glm::vec3 Rigidbody::angularVelocity() const {
    return actor_ ? toGlm(actor_->body()->getAngularVelocity()) : angularVelocity_;
}

void Rigidbody::setAngularVelocity(const glm::vec3& radiansPerSecond) {
    if (!actor_) {
        angularVelocity_ = radiansPerSecond;
        return;
    }
    if (isKinematic_) return;
    btRigidBody* b = actor_->body();
    b->setAngularVelocity(toBt(radiansPerSecond) * b->getAngularFactor());
    b->activate(true);
}

void Rigidbody::addForce(const glm::vec3& force, ForceMode mode) {
    if (!actor_ || isKinematic_) return;
    btRigidBody* b = actor_->body();
    btVector3 f = toBt(force);
    switch (mode) {
        case ForceMode::Force:
            b->applyCentralForce(f);
            break;
        case ForceMode::Acceleration:
            // Force is mass times acceleration: at 2 kg, an acceleration of 3 becomes a force of
            // 6. The inverse mass is not zero here, since kinematic bodies have returned and mass_
            // has a floor.
            b->applyCentralForce(f * (1.0f / b->getInvMass()));
            break;
        case ForceMode::Impulse:
            b->applyCentralImpulse(f);
            break;
        case ForceMode::VelocityChange:
            // Mass plays no part in this mode, and the velocity changes at once instead of
            // building up over the step.
            b->setLinearVelocity(b->getLinearVelocity() + f * b->getLinearFactor());
            break;
    }
    b->activate(true);
}

void Rigidbody::addRelativeForce(const glm::vec3& force, ForceMode mode) {
    // Turns the force from the body's own axes to the world's, which addForce() expects.
    addForce(rotation() * force, mode);
}

void Rigidbody::addTorque(const glm::vec3& torque, ForceMode mode) {
    if (!actor_ || isKinematic_) return;
    btRigidBody* b = actor_->body();
    btVector3 t = toBt(torque);
    switch (mode) {
        case ForceMode::Force:
            b->applyTorque(t);
            break;
        case ForceMode::Impulse:
            b->applyTorqueImpulse(t);
            break;
        case ForceMode::Acceleration: {
            // Torque that gives this angular acceleration: the world inertia times it.
            const btMatrix3x3& inverseInertia = b->getInvInertiaTensorWorld();
            if (std::abs(inverseInertia.determinant()) < 1e-12f) return;
            b->applyTorque(inverseInertia.inverse() * t);
            break;
        }
        case ForceMode::VelocityChange:
            b->setAngularVelocity(b->getAngularVelocity() + t * b->getAngularFactor());
            break;
    }
    b->activate(true);
}

void Rigidbody::addRelativeTorque(const glm::vec3& torque, ForceMode mode) {
    addTorque(rotation() * torque, mode);
}

void Rigidbody::movePosition(const glm::vec3& position) {
    if (!actor_) {
        transform().setPosition(position);
        return;
    }
    // Only the target is noted; the pose changes with the next step. A second call before that
    // step replaces the first target.
    actor_->hasMovePosition = true;
    actor_->movePosition = position;
    world_->bodyChanged();
}

void Rigidbody::moveRotation(const glm::quat& rotation) {
    if (!actor_) {
        transform().setRotation(rotation);
        return;
    }
    actor_->hasMoveRotation = true;
    // Bullet's rotations must be of unit length, so a scaled quaternion is brought back to it.
    actor_->moveRotation = glm::normalize(rotation);
    world_->bodyChanged();
}

glm::vec3 Rigidbody::position() const {
    return actor_ ? toGlm(actor_->body()->getWorldTransform().getOrigin()) : transform().position();
}

glm::quat Rigidbody::rotation() const {
    return actor_ ? toGlm(actor_->body()->getWorldTransform().getRotation()) : transform().rotation();
}

void Rigidbody::sleep() {
    if (!actor_ || isKinematic_) return;
    btRigidBody* b = actor_->body();
    b->setLinearVelocity(btVector3(0, 0, 0));
    b->setAngularVelocity(btVector3(0, 0, 0));
    // Forced, because setActivationState() would not override every state. Kinematic bodies have
    // returned above: applySettings() keeps them from ever sleeping.
    b->forceActivationState(ISLAND_SLEEPING);
    // Bullet wakes a sleeper whose idle time is zero at the next step.
    b->setDeactivationTime(1.0f);
}

void Rigidbody::wakeUp() {
    // A kinematic body keeps its DISABLE_DEACTIVATION state, which activate() does not override.
    if (actor_) actor_->body()->activate(true);
}

bool Rigidbody::isSleeping() const {
    // A body without an actor counts as asleep.
    return !actor_ || actor_->body()->getActivationState() == ISLAND_SLEEPING;
}

void Rigidbody::onEnable() {
    if (!world_) Engine::current().system<PhysicsWorld>().addBody(*this);
}

void Rigidbody::onDisable() {
    if (world_) world_->removeBody(*this);
}

void Rigidbody::onDestroy() {
    if (world_) world_->removeBody(*this);
}

// Safe to repeat: each call sets mass, flags, gravity, damping and factors anew from the fields.
// The order matters, as setMassProps() changes the collision flags and setGravity() uses the mass.
void Rigidbody::applySettings() {
    if (!actor_) return;
    world_->bodyChanged();
    btRigidBody* b = actor_->body();
    actor_->dynamic = !isKinematic_;
    if (isKinematic_) {
        b->setMassProps(0.0f, btVector3(0, 0, 0));
        // Mass 0 marks a Bullet body static; a kinematic one must stay in the moving set.
        b->setCollisionFlags((b->getCollisionFlags() & ~btCollisionObject::CF_STATIC_OBJECT) |
                             btCollisionObject::CF_KINEMATIC_OBJECT);
        b->setLinearVelocity(btVector3(0, 0, 0));
        b->setAngularVelocity(btVector3(0, 0, 0));
        // Bullet derives a kinematic body's velocity from the way between this pose and the
        // current one; starting them equal avoids a false jump.
        b->setInterpolationWorldTransform(b->getWorldTransform());
        b->setGravity(btVector3(0, 0, 0));
        b->forceActivationState(DISABLE_DEACTIVATION);
    } else {
        btVector3 inertia(0, 0, 0);
        btCompoundShape& shape = *actor_->compound;
        if (shape.getNumChildShapes() > 0) {
            shape.calculateLocalInertia(mass_, inertia);
        } else {
            // A cube of side 1 has mass * (1 + 1) / 12 about each axis: 0.5 for 3 kg.
            inertia = btVector3(1, 1, 1) * (mass_ / 6.0f);  // a unit cube's, for a body with no volume
        }
        b->setCollisionFlags(b->getCollisionFlags() &
                             ~(btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_KINEMATIC_OBJECT));
        b->setMassProps(mass_, inertia);
        b->updateInertiaTensor();
        // Bullet stores gravity as a force, worked out with the mass set just above.
        b->setGravity(useGravity_ ? toBt(world_->gravity()) : btVector3(0, 0, 0));
        // activate() cannot lift this state, so without the forced change a body that was
        // kinematic would never fall asleep.
        if (b->getActivationState() == DISABLE_DEACTIVATION) b->forceActivationState(ACTIVE_TAG);
        b->activate(true);
    }
    // The damping fits the step length of this moment; a changed one reaches the body at the next
    // applySettings().
    float step = Time::fixedDeltaTime();
    b->setDamping(dampingFor(drag_, step), dampingFor(angularDrag_, step));
    using namespace RigidbodyConstraints;
    b->setLinearFactor(axisFactors(constraints_, FreezePositionX, FreezePositionY, FreezePositionZ));
    b->setAngularFactor(axisFactors(constraints_, FreezeRotationX, FreezeRotationY, FreezeRotationZ));
}
