#pragma once
// ContactFinder: decides which pairs Bullet looks at, and records what it finds in a step for the
// ContactTracker. Internal: only platform/physics .cpp files include this header.
// - Broad phase: a pair needs a body on one side, and layers that touch in the layer matrix. Bullet
//   asks only when a pair forms: the ActorRegistry makes an actor find its pairs again when its
//   layers or their rows of the matrix change.
// - Narrow phase: pairs that can give no callback and move nothing are skipped (two static or
//   kinematic solids). A trigger pair of two boxes or balls is tested exactly while Bullet walks
//   its pairs and gets no contact points at all; the children of a compound are judged one by one.
// - After the narrow phase: trigger contact points are removed before the solver sees them, so
//   triggers never push; the rest are recorded.

#include <btBulletDynamicsCommon.h>

#include "platform/physics/ContactTracker.h"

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

    private:
        ContactFinder& finder_;
    };

    struct PairFilter : btOverlapFilterCallback {
        explicit PairFilter(const ContactFinder& finder) : finder_(finder) {}
        bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override;
        const ContactFinder& finder_;
    };

    bool layersTouch(const PhysicsActor& a, const PhysicsActor& b) const;
    // Whether the narrow phase must look at two colliders, at least one of them part of a body's
    // compound shape: Dispatcher::needsCollision's rule for one pair of children.
    bool childPairNeeded(const btCollisionShape* a, const btCollisionShape* b);
    // A pair of boxes and balls of which one is a trigger is tested exactly, and recorded when the
    // volumes overlap (touching counts): true then. False for any other pair, left to Bullet.
    bool testTrigger(int slotA, int slotB);
    bool volumeOf(int slot, OverlapVolume& out) const;
    ContactTracker::Member member(int slot) const;

    // Bullet asks about compound children through a plain function: it asks the finder whose step
    // is running, and during queries every pair is looked at.
    static ContactFinder* stepping_;
    static bool childPairCallback(const btCollisionShape* a, const btCollisionShape* b);

    const ActorRegistry& actors_;
    const LayerCollisionMatrix& layers_;
    ContactTracker& tracker_;
    Dispatcher dispatcher_;
    PairFilter pairFilter_;
};
