#include "platform/physics/ContactFinder.h"

#include <algorithm>

#include <BulletCollision/CollisionDispatch/btCompoundCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btCompoundCompoundCollisionAlgorithm.h>

#include "platform/physics/ActorRegistry.h"
#include "platform/physics/BulletConvert.h"
#include "platform/physics/BulletShapes.h"
#include "platform/physics/LayerCollisionMatrix.h"
#include "platform/physics/OverlapVolume.h"
#include "platform/physics/PhysicsActor.h"

using namespace BulletConvert;

ContactFinder* ContactFinder::stepping_ = nullptr;

ContactFinder::ContactFinder(btCollisionConfiguration& config, const ActorRegistry& actors,
                             const LayerCollisionMatrix& layers, ContactTracker& tracker)
    : actors_(actors), layers_(layers), tracker_(tracker), dispatcher_(config, *this), pairFilter_(*this) {
    gCompoundChildShapePairCallback = childPairCallback;
    gCompoundCompoundChildShapePairCallback = childPairCallback;
    dispatcher_.setNearCallback(nearCallback);
    overlapped_.reserve(64);
    overlapping_.reserve(64);
}

ContactFinder::~ContactFinder() {
    if (stepping_ == this) stepping_ = nullptr;
}

void ContactFinder::beginStep() {
    tracker_.beginStep();
    ++step_;
    overlapped_.swap(overlapping_);
    overlapping_.clear();
    stepping_ = this;
}

void ContactFinder::endStep() {
    stepping_ = nullptr;
    std::sort(overlapping_.begin(), overlapping_.end());
}

bool ContactFinder::childPairCallback(const btCollisionShape* a, const btCollisionShape* b) {
    return !stepping_ || stepping_->childPairNeeded(a, b);
}

// Runs the narrow phase wherever a callback may come of it, including kinematic-static pairs
// (which Bullet skips by default) and sleeping bodies inside triggers.
bool ContactFinder::Dispatcher::needsCollision(const btCollisionObject* a, const btCollisionObject* b) {
    const PhysicsActor* actorA = PhysicsActor::of(a);
    const PhysicsActor* actorB = PhysicsActor::of(b);
    if (!actorA || !actorB) return btCollisionDispatcher::needsCollision(a, b);
    if (!actorA->rigidbody && !actorB->rigidbody) return false;
    if (actorA->anyTrigger() || actorB->anyTrigger()) return true;
    if (!actorA->dynamic && !actorB->dynamic) return false;
    return a->isActive() || b->isActive();
}

void ContactFinder::nearCallback(btBroadphasePair& pair, btCollisionDispatcher& dispatcher,
                                 const btDispatcherInfo& info) {
    ContactFinder& finder = static_cast<Dispatcher&>(dispatcher).finder();
    if (finder.stepping()) {
        const PhysicsActor* a =
            PhysicsActor::of(static_cast<const btCollisionObject*>(pair.m_pProxy0->m_clientObject));
        const PhysicsActor* b =
            PhysicsActor::of(static_cast<const btCollisionObject*>(pair.m_pProxy1->m_clientObject));
        // Tested here, exactly, instead of by Bullet's contact generation, whose points a trigger
        // would throw away.
        if (a && b && (a->rigidbody || b->rigidbody) && finder.testVolumes(*a, *b)) {
            // An algorithm from before (a volume that was solid, or a hull) would keep its old points.
            if (pair.m_algorithm) {
                pair.m_algorithm->~btCollisionAlgorithm();
                dispatcher.freeCollisionAlgorithm(pair.m_algorithm);
                pair.m_algorithm = nullptr;
            }
            return;
        }
    }
    btCollisionDispatcher::defaultNearCallback(pair, dispatcher, info);
}

bool ContactFinder::testVolumes(const PhysicsActor& a, const PhysicsActor& b) {
    const std::span<const int> xs = ActorRegistry::volumeSlots(a), ys = ActorRegistry::volumeSlots(b);
    const bool layered = !layers_.allTouch();
    auto meet = [&](int x, int y) {
        return !layered || layers_.touches(actors_.slot(x).layer, actors_.slot(y).layer);
    };
    for (int x : xs) {
        for (int y : ys) {
            if (meet(x, y) && !isTriggerPair(x, y) && !inertPair(x, y)) return false;
        }
    }
    // Every trigger volume is a box or a ball here: the first pass made sure of each one that meets
    // another. Two solids of which neither is simulated give no call and push nothing.
    for (int x : xs) {
        for (int y : ys) {
            if (meet(x, y) && !inertPair(x, y)) testPair(x, y);
        }
    }
    return true;
}

void ContactFinder::testPair(int slotA, int slotB) {
    const ColliderSlot& u = stepVolume(slotA);
    const ColliderSlot& v = stepVolume(slotB);
    const IdPair ids = idPair(u, v);
    // Only an overlap carries over: a pair that did not overlap may not have been tested at all
    // (a pair just formed, a volume that was solid, layers that kept them apart).
    const bool stillOverlapping = u.volumeSince < step_ && v.volumeSince < step_ &&
                                  std::binary_search(overlapped_.begin(), overlapped_.end(), ids);
    if (!stillOverlapping) {
        // The broad phase's bounds are padded: most pairs of a passing vehicle are far apart.
        if (OverlapVolume::farApart(u.volume, u.volumeReach, v.volume, v.volumeReach, kCullSlack)) return;
        if (!u.volume.overlaps(v.volume)) return;
    }
    overlapping_.push_back(ids);
    tracker_.addTrigger(member(slotA), member(slotB));
}

ContactFinder::IdPair ContactFinder::idPair(const ColliderSlot& a, const ColliderSlot& b) {
    const std::uint64_t x = a.collider->instanceId(), y = b.collider->instanceId();
    return x < y ? IdPair{x, y} : IdPair{y, x};
}

const ColliderSlot& ContactFinder::stepVolume(int slot) const {
    const ColliderSlot& s = actors_.slot(slot);
    if (s.volumeStep == step_) return s;
    // Not worked out in the step before (0: never, or remade since): it has changed.
    const bool known = s.volumeStep != 0 && s.volumeStep + 1 == step_;
    const btTransform& pose = s.actor->object->getWorldTransform();
    if (!known || !(pose == s.volumePose)) {
        OverlapVolume now;
        volumeOf(slot, now);
        if (!known || !(now == s.volume)) {
            s.volume = now;
            s.volumeReach = now.reach();
            s.volumeSince = step_;
        }
        s.volumePose = pose;
    }
    s.volumeStep = step_;
    return s;
}

// Pairs form once, when their bounds first meet: what this reads must be fixed for the pair's
// life, or the pair must be formed again when it changes (see ActorRegistry::refindPairs).
bool ContactFinder::PairFilter::needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const {
    const PhysicsActor* a = PhysicsActor::of(static_cast<const btCollisionObject*>(p0->m_clientObject));
    const PhysicsActor* b = PhysicsActor::of(static_cast<const btCollisionObject*>(p1->m_clientObject));
    if (!a || !b) return true;
    if (!a->rigidbody && !b->rigidbody) return false;
    return finder_.layersTouch(*a, *b);
}

bool ContactFinder::layersTouch(const PhysicsActor& a, const PhysicsActor& b) const {
    return layers_.allTouch() || a.unlayered || b.unlayered || layers_.touches(a.layers, b.layers);
}

bool ContactFinder::childPairNeeded(const btCollisionShape* a, const btCollisionShape* b) {
    const int slotA = a->getUserIndex(), slotB = b->getUserIndex();
    const int count = actors_.slotCount();
    // A compound (an object with several colliders) or a shape of no slot: let Bullet go on.
    if (slotA < 0 || slotB < 0 || slotA >= count || slotB >= count) return true;
    const ColliderSlot& x = actors_.slot(slotA);
    const ColliderSlot& y = actors_.slot(slotB);
    if (!x.collider || !y.collider || !x.actor || !y.actor) return true;
    // The pair of bodies passed the broad phase on some pair of their layers, maybe not this one.
    if (!layers_.allTouch() && !layers_.touches(x.layer, y.layer)) return false;
    if (x.collider->isTrigger || y.collider->isTrigger) return !testTrigger(slotA, slotB);
    // Two solid volumes of which neither moves under the simulation give no callback
    // (gatherContacts drops their points): a kinematic body's solid child against the ground.
    return x.actor->dynamic || y.actor->dynamic;
}

bool ContactFinder::volumeOf(int slot, OverlapVolume& out) const {
    const ColliderSlot& s = actors_.slot(slot);
    if (!s.actor) return false;
    // A body's volume sits at its pose relative to the body (the identity when it is the body's
    // own shape); a static volume's object is placed on the volume's centre.
    btTransform pose = s.actor->object->getWorldTransform();
    if (s.body) pose = pose * s.relPose;
    out.center = toGlm(pose.getOrigin());
    switch (s.built.kind) {
        case Collider::Shape::Kind::Box:
            out.box = true;
            for (int axis = 0; axis < 3; ++axis) out.axes[axis] = toGlm(pose.getBasis().getColumn(axis));
            out.half = BulletShapes::boxHalfExtents(s.built, s.builtScale);
            return true;
        case Collider::Shape::Kind::Sphere:
            out.box = false;
            out.radius = BulletShapes::sphereRadius(s.built, s.builtScale);
            return true;
        default:
            return false;
    }
}

bool ContactFinder::isTriggerPair(int slotA, int slotB) const {
    const ColliderSlot& x = actors_.slot(slotA);
    const ColliderSlot& y = actors_.slot(slotB);
    auto exact = [](const ColliderSlot& s) {
        return s.actor &&
               (s.built.kind == Collider::Shape::Kind::Box || s.built.kind == Collider::Shape::Kind::Sphere);
    };
    return x.collider && y.collider && (x.collider->isTrigger || y.collider->isTrigger) && exact(x) &&
           exact(y);
}

bool ContactFinder::inertPair(int slotA, int slotB) const {
    const ColliderSlot& x = actors_.slot(slotA);
    const ColliderSlot& y = actors_.slot(slotB);
    return x.collider && y.collider && x.actor && y.actor && !x.collider->isTrigger &&
           !y.collider->isTrigger && !x.actor->dynamic && !y.actor->dynamic;
}

bool ContactFinder::testTrigger(int slotA, int slotB) {
    if (!isTriggerPair(slotA, slotB)) return false;
    testPair(slotA, slotB);
    return true;
}

ContactTracker::Member ContactFinder::member(int slot) const {
    const ColliderSlot& s = actors_.slot(slot);
    return {s.collider->instanceId(), slot, s.generation, s.collider};
}

void ContactFinder::gatherContacts() {
    // The tracker already holds the trigger pairs that the exact tests found during the broad phase.
    const int manifolds = dispatcher_.getNumManifolds();
    for (int i = 0; i < manifolds; ++i) {
        btPersistentManifold* m = dispatcher_.getManifoldByIndexInternal(i);
        if (m->getNumContacts() == 0) continue;
        const PhysicsActor* a = PhysicsActor::of(m->getBody0());
        const PhysicsActor* b = PhysicsActor::of(m->getBody1());
        if (!a || !b) continue;
        // A trigger pair needs one overlapping point: later points of the same pair add nothing.
        int triggerSlotA = -1, triggerSlotB = -1;
        // Backwards, as removing a point moves the last one into its place.
        for (int j = m->getNumContacts() - 1; j >= 0; --j) {
            const btManifoldPoint& pt = m->getContactPoint(j);
            const int slotA = actors_.slotOf(*a, pt.m_index0);
            const int slotB = actors_.slotOf(*b, pt.m_index1);
            if (slotA < 0 || slotB < 0) continue;
            const Collider* ca = actors_.slot(slotA).collider;
            const Collider* cb = actors_.slot(slotB).collider;
            const bool trigger = ca->isTrigger || cb->isTrigger;
            const float distance = pt.getDistance();
            if (trigger) {
                const bool overlapping = distance <= kTriggerMaxDistance;
                // Triggers never push: the solver must not see this point.
                m->removeContactPoint(j);
                if (!overlapping || (slotA == triggerSlotA && slotB == triggerSlotB)) continue;
                triggerSlotA = slotA;
                triggerSlotB = slotB;
                tracker_.addTrigger(member(slotA), member(slotB));
                continue;
            }
            if ((!a->dynamic && !b->dynamic) || distance > kContactOffset) continue;
            auto velocity = [](const PhysicsActor* actor) {
                return actor->rigidbody ? toGlm(actor->body()->getLinearVelocity()) : glm::vec3(0.0f);
            };
            // Bullet's normal points from body 1 towards body 0.
            tracker_.addContact(member(slotA), member(slotB),
                                (toGlm(pt.getPositionWorldOnA()) + toGlm(pt.getPositionWorldOnB())) * 0.5f,
                                toGlm(pt.m_normalWorldOnB), distance, velocity(a) - velocity(b));
        }
    }
}
