#include "platform/physics/ContactFinder.h"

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
}

ContactFinder::~ContactFinder() {
    if (stepping_ == this) stepping_ = nullptr;
}

void ContactFinder::beginStep() {
    tracker_.beginStep();
    stepping_ = this;
}

void ContactFinder::endStep() {
    stepping_ = nullptr;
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
    // Two single volumes, a trigger among them: tested here, exactly, instead of by Bullet's
    // contact generation, whose points a trigger would throw away.
    if (finder_.stepping()) {
        const int slotA = finder_.actors_.singleSlot(*actorA), slotB = finder_.actors_.singleSlot(*actorB);
        if (slotA >= 0 && slotB >= 0 && finder_.testTrigger(slotA, slotB)) return false;
    }
    if (actorA->anyTrigger() || actorB->anyTrigger()) return true;
    if (!actorA->dynamic && !actorB->dynamic) return false;
    return a->isActive() || b->isActive();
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
    if (s.body) pose = pose * toBt(s.relPosition, s.relRotation);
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

bool ContactFinder::testTrigger(int slotA, int slotB) {
    const ColliderSlot& x = actors_.slot(slotA);
    const ColliderSlot& y = actors_.slot(slotB);
    if (!x.collider || !y.collider || !(x.collider->isTrigger || y.collider->isTrigger)) return false;
    OverlapVolume a, b;
    if (!volumeOf(slotA, a) || !volumeOf(slotB, b)) return false;
    if (a.overlaps(b)) tracker_.addTrigger(member(slotA), member(slotB));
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
