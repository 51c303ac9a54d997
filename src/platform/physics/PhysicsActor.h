#pragma once
// PhysicsActor: the Bullet side of one collision object: a Rigidbody with the colliders under it
// as children of one compound shape, or one static collider on its own. Internal: only
// platform/physics .cpp files include this header.

#include <cstdint>
#include <memory>
#include <vector>

#include <btBulletDynamicsCommon.h>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/physics/Collider.h"

class Rigidbody;

struct PhysicsActor {
    Rigidbody* rigidbody = nullptr;  // null: a static collider
    int staticSlot = -1;             // the collider of a static actor
    const Collider* staticCollider = nullptr;
    std::unique_ptr<btCollisionObject> object;  // a btRigidBody for a body
    // Bodies: the colliders' shapes. The object uses it, or the single child's shape directly when
    // that child sits at the body's origin (saves the compound pair work in the narrow phase).
    std::unique_ptr<btCompoundShape> compound;
    std::vector<int> childSlots;  // in the order they joined
    bool dynamic = false;         // a body that is not kinematic
    bool hasTrigger = false;      // a body: some collider of it is a trigger (updated each sync)
    // The layers of its colliders, one bit each, for the broad phase's layer test; `unlayered`: one
    // of them is on a layer outside 0..31, which the layer matrix never keeps apart.
    std::uint32_t layers = 0;
    bool unlayered = false;
    int listIndex = -1;  // position in the world's body or static list

    // Pose the transform had when last synced, to see game code move it.
    glm::vec3 lastPosition{0.0f};
    glm::quat lastRotation{1.0f, 0.0f, 0.0f, 0.0f};
    std::uint64_t poseStamp = 0;  // the transform's change stamp when last synced
    // The simulation's pose last written to the transform; not valid once the body was placed anew.
    btTransform writtenPose = btTransform::getIdentity();
    bool writtenValid = false;
    // movePosition / moveRotation targets for the next step.
    bool hasMovePosition = false;
    bool hasMoveRotation = false;
    glm::vec3 movePosition{0.0f};
    glm::quat moveRotation{1.0f, 0.0f, 0.0f, 0.0f};

    btRigidBody* body() const { return static_cast<btRigidBody*>(object.get()); }
    // A body: some collider of it is a trigger; a static actor: its collider is one.
    bool anyTrigger() const { return rigidbody ? hasTrigger : staticCollider->isTrigger; }
    // The actor behind a Bullet collision object of the world, or null for one of no actor.
    static PhysicsActor* of(const btCollisionObject* object) {
        return object ? static_cast<PhysicsActor*>(object->getUserPointer()) : nullptr;
    }
};
