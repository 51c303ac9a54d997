#pragma once
// PhysicsWorld: the engine's physics subsystem. Owns the Bullet world, keeps it in step with the
// scene's colliders and bodies, runs one simulation step per fixed step and turns each step's
// overlaps into trigger and collision callbacks. Game code reaches it through Physics.
//
// One fixed step:
//   1. colliders and bodies that joined, left or changed are fitted in; moved transforms and
//      changed layers are read (ActorRegistry)
//   2. Bullet steps once; pairs on layers that ignore each other never form, the narrow phase's
//      overlaps are recorded, trigger contacts are removed before the solver so triggers never
//      push (ContactFinder)
//   3. dynamic bodies write their poses to their transforms
//   4. this step's pairs are compared with the last step's and the enter/stay/exit callbacks go
//      out (ContactTracker), inside an Engine::CallbackScope
// A step's callbacks describe the poses the step began with: where fixedUpdate() left kinematic
// bodies and static colliders, and where the last step left dynamic bodies.
// A step before which nothing joined, left, moved or changed, in a world with no dynamic body, would
// find what the last one found: Bullet is not stepped and the last step's pairs stay (a board of
// parked vehicles costs a look at each collider's fields).
// Steady state allocates nothing: the pair and contact lists keep their capacity.

#include <memory>
#include <optional>
#include <vector>

#include <glm/glm.hpp>

#include "platform/core/EngineSystem.h"
#include "platform/core/Ray.h"
#include "platform/physics/RaycastHit.h"

class Collider;
class Engine;
class Rigidbody;

class PhysicsWorld : public EngineSystem {
public:
    PhysicsWorld();
    ~PhysicsWorld() override;

    void fixedStep(float fixedDeltaSeconds) override;
    // Colliders that joined in this frame (a scene just built) are fitted in as the frame ends, so
    // that the next frames of a level make no Bullet objects for them.
    void endOfFrame() override;

    // First hit along the ray within maxDistance on the layers in layerMask, triggers included.
    std::optional<RaycastHit> raycast(const Ray& ray, float maxDistance, int layerMask);
    // Every hit, nearest first; `out` is cleared first.
    void raycastAll(const Ray& ray, float maxDistance, int layerMask, std::vector<RaycastHit>& out);
    // Colliders touching or inside the ball, in creation order, triggers included.
    std::vector<Collider*> overlapSphere(const glm::vec3& center, float radius, int layerMask);

    // Layers that ignore each other: their volumes are never tested against each other, so they
    // neither push nor report. Takes effect at the next step: overlaps of a pair now ignored end
    // with an exit, and a pair allowed again enters. Queries are not affected. Default: none.
    // Layers are 0..31; other values are refused with an error.
    void ignoreLayerCollision(int layerA, int layerB, bool ignore);
    bool getIgnoreLayerCollision(int layerA, int layerB) const;

    glm::vec3 gravity() const { return gravity_; }
    void setGravity(const glm::vec3& gravity);

    // Reads moved transforms and changed collider fields into the simulation now. Queries do it
    // themselves while autoSyncTransforms is on.
    void syncTransforms();
    bool autoSyncTransforms = true;

    // Fixed steps run so far.
    long long stepCount() const { return stepCount_; }

private:
    friend class Collider;
    friend class Rigidbody;
    struct Impl;

    void addCollider(Collider& collider);
    void removeCollider(Collider& collider);
    void addBody(Rigidbody& body);
    void removeBody(Rigidbody& body);
    // A body's settings, velocity or move targets changed.
    void bodyChanged();

    glm::vec3 gravity_{0.0f, -9.81f, 0.0f};  // before impl_, which reads it when made
    long long stepCount_ = 0;
    std::unique_ptr<Impl> impl_;
};
