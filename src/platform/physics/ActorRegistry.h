#pragma once
// ActorRegistry: the Bullet side of the scene's colliders and bodies. Each registered collider has
// a slot; each Rigidbody, and each collider with no body, is an actor: one collision object in the
// Bullet world (a body's colliders are the children of its compound shape).
// - sync() keeps them in step with the scene: colliders that joined, left or changed are fitted in;
//   moved transforms (kinematic bodies, static colliders, teleported dynamic bodies) and changed
//   layers are read.
// - writeBack() hands the simulation's poses to the transforms of the bodies it moved.
// Slots and actors are reused; a slot's generation rises when it is freed, so that pairs found
// before read as gone. Internal: only platform/physics .cpp files include this header.

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include <btBulletDynamicsCommon.h>

#include "platform/physics/ColliderSlot.h"
#include "platform/physics/PhysicsActor.h"

class Collider;
class LayerCollisionMatrix;
class PhysicsWorld;
class Rigidbody;

class ActorRegistry {
public:
    ActorRegistry(PhysicsWorld& owner, btDiscreteDynamicsWorld& world, const LayerCollisionMatrix& layers);
    ~ActorRegistry();
    ActorRegistry(const ActorRegistry&) = delete;
    ActorRegistry& operator=(const ActorRegistry&) = delete;

    void addCollider(Collider& collider);
    void removeCollider(Collider& collider);
    void addBody(Rigidbody& body);
    void removeBody(Rigidbody& body);

    // Fits in waiting colliders, then reads what changed. For a step (`forStep`) movePosition and
    // moveRotation targets are taken and Bullet updates the bounds of moving bodies itself;
    // otherwise every moved volume gets its bounds now, for queries.
    void sync(bool forStep);
    // Fits in waiting colliders only.
    void refreshAttachments();
    void writeBack();
    // The layer matrix changed for these layers: their actors find their pairs again. After sync(),
    // which has read the layers if the matrix is now in use.
    void refilter(std::uint32_t layers);
    // Every body takes its settings again (gravity changed).
    void reapplyBodySettings();
    // A body's settings, velocity or move targets were set: the next step is simulated.
    void bodyChanged() { touch(); }

    // Whether a step would find what the last one found: nothing joined, left or changed since it
    // began (no transform moved, no collider field, layer or body setting changed) and no dynamic
    // body is in the world. Such a step needs no simulation: its overlaps are the last step's.
    bool stepRepeats() const;
    // After a simulated step's write-back: what changes from here on counts against the next one.
    void stepDone() { changed_ = false; }

    int slotCount() const { return static_cast<int>(slots_.size()); }
    const ColliderSlot& slot(int index) const { return slots_[index]; }
    bool holds(int slot, std::uint32_t generation) const { return slots_[slot].generation == generation; }
    // The slot of the collider behind a Bullet child index of the actor's shape, or -1.
    int slotOf(const PhysicsActor& actor, int childIndex) const {
        if (!actor.rigidbody) return actor.staticSlot;
        if (actor.object->getCollisionShape() != actor.compound.get()) {
            return actor.childSlots.empty() ? -1 : actor.childSlots.front();
        }
        if (childIndex < 0 || childIndex >= actor.compound->getNumChildShapes()) return -1;
        return actor.compound->getChildShape(childIndex)->getUserIndex();
    }
    // The slots of the actor's volumes: a static actor's one, a body's children in the order they joined.
    static std::span<const int> volumeSlots(const PhysicsActor& actor) {
        if (!actor.rigidbody) return {&actor.staticSlot, 1};
        return actor.childSlots;
    }

private:
    void markPending(int slot);
    bool attach(int slot);
    void detach(int slot);
    void removeStatic(PhysicsActor& actor);
    // After the children of a body changed: picks the shape, redoes mass, bounds and layers.
    void finishShape(PhysicsActor& actor);
    // Reads the layers of the actor's colliders into it; true when they changed.
    bool readLayers(PhysicsActor& actor);
    // A collider of the actor changed layer while the matrix is in use.
    void layerMoved(PhysicsActor& actor);
    // Drops the actor's pairs and finds them again through the broad phase's tests.
    void refindPairs(PhysicsActor& actor);
    btTransform staticPose(const Collider& collider, const Collider::Shape& shape) const;
    void childPose(const Collider& collider, const Rigidbody& body, const Collider::Shape& shape,
                   const glm::vec3& scale, glm::vec3& position, glm::quat& rotation) const;
    int childIndex(const PhysicsActor& actor, const btCollisionShape* shape) const;
    bool syncStatic(int slot);
    void syncBody(PhysicsActor& actor, bool forStep);
    void teleport(PhysicsActor& actor, const btTransform& pose, bool forStep);
    // Nothing was registered, moved or changed since the last sync, so a sync has nothing to read.
    bool unchangedSinceSync() const;
    // What unchangedSinceSync() compares for each fitted collider, side by side: where its trigger
    // switch, shape fields and layer lie, and their values at the last sync. Made again at the first
    // look after anything was registered, fitted in, taken out or read anew (a trigger switched, a
    // shape's bytes moved, a layer changed), so the addresses and values hold in between.
    // Colliders whose fields do not lie together are asked shapeEquals() (`asked_`).
    struct Watch {
        const std::byte* fields = nullptr;
        const std::byte* third = nullptr;  // the third word, or a zero word of the registry's own
        const bool* triggerAt = nullptr;
        const int* layerAt = nullptr;
        std::array<std::uint64_t, 3> copy{};
        int layer = 0;
        bool trigger = false;
    };
    void makeWatches() const;
    void touch() {
        changed_ = true;
        dirtySinceSync_ = true;
        watchesMade_ = false;
    }
    // A full sync's reads of what the watches hold: what changed makes them again.
    void readTrigger(ColliderSlot& s);
    bool shapeStill(ColliderSlot& s);

    PhysicsWorld& owner_;
    btDiscreteDynamicsWorld& world_;
    const LayerCollisionMatrix& layers_;
    std::vector<ColliderSlot> slots_;
    std::vector<int> freeSlots_;
    std::vector<int> pendingSlots_;  // registered colliders not yet part of an actor
    std::vector<std::unique_ptr<PhysicsActor>> bodies_;
    std::vector<std::unique_ptr<PhysicsActor>> statics_;
    // The newest transform stamp when the last sync read the transforms.
    std::uint64_t syncedStamp_ = 0;
    // Something changed since the last simulated step began (a sync read a change, or something
    // joined, left or was set).
    bool changed_ = true;
    // Something joined, left or was set since the last sync that read everything.
    bool dirtySinceSync_ = true;
    bool anyDynamic_ = false;  // at the last sync that read the bodies
    mutable std::vector<Watch> watches_;
    mutable std::vector<const ColliderSlot*> asked_;
    mutable bool watchesMade_ = false;
};
