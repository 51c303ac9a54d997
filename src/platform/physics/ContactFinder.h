#pragma once
// ContactFinder: decides which pairs Bullet looks at, and records what it finds in a step for the
// ContactTracker. Internal: only platform/physics .cpp files include this header.
// - Broad phase: a pair needs a body on one side, and layers that touch in the layer matrix. Bullet
//   asks only when a pair forms: the ActorRegistry makes an actor find its pairs again when its
//   layers or their rows of the matrix change.
// - Narrow phase: pairs that can give no callback and move nothing are skipped (two static or
//   kinematic solids). Two objects whose every pair of volumes is a trigger pair of boxes and balls
//   or two such solids (a vehicle's volumes against a pad, a spot, a coin, the ground or another
//   vehicle) are tested exactly, in our own pass over Bullet's pairs, and never reach Bullet's pair
//   algorithms. Other compounds go
//   to Bullet, which asks about their children one by one: a trigger pair of boxes and balls among
//   them is tested exactly there, the rest get Bullet's contact points.
// - After the narrow phase: trigger contact points are removed before the solver sees them, so
//   triggers never push; the rest are recorded.

#include <cstdint>
#include <utility>
#include <vector>

#include <btBulletDynamicsCommon.h>

#include "platform/physics/ContactTracker.h"

struct ColliderSlot;
class ActorRegistry;
class LayerCollisionMatrix;
struct OverlapVolume;
struct PhysicsActor;

class ContactFinder {
public:
    // A trigger pair counts once the volumes meet: touching (distance 0) counts, a gap does not.
    static constexpr float kTriggerMaxDistance = 0.0f;
    // Solid contacts count within this gap, as a resting body hovers around zero separation.
    static constexpr float kContactOffset = 0.01f;

    // The registry may be made after the finder; it is only read once the world runs.
    ContactFinder(btCollisionConfiguration& config, const ActorRegistry& actors,
                  const LayerCollisionMatrix& layers, ContactTracker& tracker);
    ~ContactFinder();
    ContactFinder(const ContactFinder&) = delete;
    ContactFinder& operator=(const ContactFinder&) = delete;

    btCollisionDispatcher& dispatcher() { return dispatcher_; }
    btOverlapFilterCallback& pairFilter() { return pairFilter_; }

    // Around one simulation step; gatherContacts() after its narrow phase.
    void beginStep();
    void endStep();
    bool stepping() const { return stepping_ == this; }
    void gatherContacts();

private:
    class Dispatcher : public btCollisionDispatcher {
    public:
        Dispatcher(btCollisionConfiguration& config, ContactFinder& finder)
            : btCollisionDispatcher(&config), finder_(finder) {}
        bool needsCollision(const btCollisionObject* a, const btCollisionObject* b) override;
        ContactFinder& finder() const { return finder_; }

    private:
        ContactFinder& finder_;
    };

    struct PairFilter : btOverlapFilterCallback {
        explicit PairFilter(const ContactFinder& finder) : finder_(finder) {}
        bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override;
        const ContactFinder& finder_;
    };

    // Bullet's near callback for each pair of its broad phase in a step: the exact pass first.
    static void nearCallback(btBroadphasePair& pair, btCollisionDispatcher& dispatcher,
                             const btDispatcherInfo& info);
    // Two objects whose every pair of volumes that the layers let meet is a trigger pair of boxes or
    // balls or an inert pair: each trigger pair is tested exactly and recorded when the volumes
    // overlap, and true comes back. False, and nothing recorded, when some pair needs Bullet (a
    // hull, two solids of which one is simulated).
    bool testVolumes(const PhysicsActor& a, const PhysicsActor& b);
    // Volumes whose bounds along the world axes lie this far apart are not tested further: far
    // above the rounding of either test at the sizes of a board.
    static constexpr float kCullSlack = 0.01f;
    bool layersTouch(const PhysicsActor& a, const PhysicsActor& b) const;
    // Whether the narrow phase must look at two colliders, at least one of them part of a body's
    // compound shape: Dispatcher::needsCollision's rule for one pair of children.
    bool childPairNeeded(const btCollisionShape* a, const btCollisionShape* b);
    // A pair of boxes and balls of which one is a trigger is tested exactly, and recorded when the
    // volumes overlap (touching counts): true then. False for any other pair, left to Bullet.
    bool testTrigger(int slotA, int slotB);
    bool isTriggerPair(int slotA, int slotB) const;
    // Two solid volumes of which neither is part of a dynamic body: a kinematic vehicle's box on the
    // ground or beside another vehicle. Nothing comes of them.
    bool inertPair(int slotA, int slotB) const;
    bool volumeOf(int slot, OverlapVolume& out) const;
    // The slot's box or ball in this step, worked out at its first test of the step; the slot
    // holds a box or a ball.
    const ColliderSlot& stepVolume(int slot) const;
    // The exact test of two boxes or balls of this step, recorded when they overlap. Two volumes
    // that stayed as they were in the step before, where they overlapped, still do: a vehicle
    // waiting on its pad or parked on its spot costs no test.
    void testPair(int slotA, int slotB);
    using IdPair = std::pair<std::uint64_t, std::uint64_t>;  // lower instance id first
    static IdPair idPair(const ColliderSlot& a, const ColliderSlot& b);
    ContactTracker::Member member(int slot) const;

    // Bullet asks about compound children through a plain function: it asks the finder whose step
    // is running, and during queries every pair is looked at.
    static ContactFinder* stepping_;
    std::uint64_t step_ = 0;  // steps begun: the stamp of the volumes worked out in this one
    // The pairs the exact tests found overlapping in the step before (sorted) and in this one.
    std::vector<IdPair> overlapped_, overlapping_;
    static bool childPairCallback(const btCollisionShape* a, const btCollisionShape* b);

    const ActorRegistry& actors_;
    const LayerCollisionMatrix& layers_;
    ContactTracker& tracker_;
    Dispatcher dispatcher_;
    PairFilter pairFilter_;
};
