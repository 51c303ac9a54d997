#include "platform/physics/ActorRegistry.h"

#include <algorithm>
#include <cstring>

#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/physics/BulletConvert.h"
#include "platform/physics/BulletShapes.h"
#include "platform/physics/Collider.h"
#include "platform/physics/LayerCollisionMatrix.h"
#include "platform/physics/Rigidbody.h"

using namespace BulletConvert;

namespace {

// The highest local change stamp from `from` up to `stop` (not included): whether a collider moved
// against its body, with no float noise from the body's own motion.
std::uint64_t chainStamp(const Transform& from, const Transform& stop) {
    std::uint64_t stamp = 0;
    for (const Transform* t = &from; t && t != &stop; t = t->parent())
        stamp = std::max(stamp, t->localChangeCount());
    return stamp;
}

}  // namespace

ActorRegistry::ActorRegistry(PhysicsWorld& owner, btDiscreteDynamicsWorld& world,
                             const LayerCollisionMatrix& layers)
    : owner_(owner), world_(world), layers_(layers) {}

ActorRegistry::~ActorRegistry() {
    // Components that outlive the world (they should not) must not call back into it.
    for (auto& s : slots_) {
        if (s.collider) {
            s.collider->world_ = nullptr;
            s.collider->slot_ = -1;
        }
    }
    for (auto& a : bodies_) {
        a->rigidbody->world_ = nullptr;
        a->rigidbody->actor_ = nullptr;
        world_.removeRigidBody(a->body());
    }
    for (auto& a : statics_) world_.removeCollisionObject(a->object.get());
    bodies_.clear();
    statics_.clear();
}

void ActorRegistry::addCollider(Collider& collider) {
    if (collider.world_) return;
    int slot;
    if (!freeSlots_.empty()) {
        slot = freeSlots_.back();
        freeSlots_.pop_back();
    } else {
        slot = static_cast<int>(slots_.size());
        slots_.emplace_back();
        freeSlots_.reserve(
            slots_.size());  // a collider switched off then gives its slot back without allocating
        watches_.reserve(slots_.capacity());
        asked_.reserve(slots_.capacity());
    }
    slots_[slot].collider = &collider;
    slots_[slot].transform = &collider.transform();
    slots_[slot].layerAt = &collider.gameObject().layer;
    slots_[slot].watchFields(collider);
    collider.world_ = &owner_;
    collider.slot_ = slot;
    markPending(slot);
    touch();
}

void ActorRegistry::removeCollider(Collider& collider) {
    if (collider.world_ != &owner_) return;
    const int slot = collider.slot_;
    detach(slot);
    ColliderSlot& s = slots_[slot];
    s.shape.reset();
    s.collider = nullptr;
    ++s.generation;
    freeSlots_.push_back(slot);
    collider.world_ = nullptr;
    collider.slot_ = -1;
    touch();
}

void ActorRegistry::addBody(Rigidbody& rb) {
    if (rb.world_) return;
    touch();
    auto actor = std::make_unique<PhysicsActor>();
    actor->rigidbody = &rb;
    actor->compound = std::make_unique<btCompoundShape>();
    btRigidBody::btRigidBodyConstructionInfo info(1.0f, nullptr, actor->compound.get(), btVector3(1, 1, 1));
    actor->object = std::make_unique<btRigidBody>(info);
    btRigidBody* b = actor->body();
    const Transform& t = rb.transform();
    actor->lastPosition = t.position();
    actor->lastRotation = t.rotation();
    btTransform pose = toBt(actor->lastPosition, actor->lastRotation);
    b->setWorldTransform(pose);
    b->setInterpolationWorldTransform(pose);
    b->setUserPointer(actor.get());
    b->setFlags(b->getFlags() | BT_DISABLE_WORLD_GRAVITY);  // each body takes gravity from its own switch
    // Bullet's defaults put slowly sliding bodies to sleep.
    b->setSleepingThresholds(0.05f, 0.05f);
    world_.addRigidBody(b, btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
    actor->listIndex = static_cast<int>(bodies_.size());
    rb.world_ = &owner_;
    rb.actor_ = actor.get();
    bodies_.push_back(std::move(actor));
    rb.applySettings();
    if (!rb.isKinematic_) {
        b->setLinearVelocity(toBt(rb.velocity_) * b->getLinearFactor());
        b->setAngularVelocity(toBt(rb.angularVelocity_) * b->getAngularFactor());
    }
    // Colliders below now belong to this body (or a nearer one); fit them in again.
    for (Collider* c : rb.gameObject().getComponentsInChildren<Collider>()) {
        if (c->world_ != &owner_) continue;
        detach(c->slot_);
        markPending(c->slot_);
    }
}

void ActorRegistry::removeBody(Rigidbody& rb) {
    if (rb.world_ != &owner_) return;
    touch();
    PhysicsActor* a = rb.actor_;
    // Its colliders stay registered: they become static or join a body further up.
    while (!a->childSlots.empty()) {
        const int slot = a->childSlots.back();
        detach(slot);
        markPending(slot);
    }
    world_.removeRigidBody(a->body());
    rb.velocity_ = glm::vec3(0.0f);
    rb.angularVelocity_ = glm::vec3(0.0f);
    rb.world_ = nullptr;
    rb.actor_ = nullptr;
    const int index = a->listIndex;
    if (index != static_cast<int>(bodies_.size()) - 1) {
        std::swap(bodies_[index], bodies_.back());
        bodies_[index]->listIndex = index;
    }
    bodies_.pop_back();
}

void ActorRegistry::markPending(int slot) {
    if (slots_[slot].pending) return;
    slots_[slot].pending = true;
    pendingSlots_.push_back(slot);
}

btTransform ActorRegistry::staticPose(const Collider& collider, const Collider::Shape& shape) const {
    const Transform& t = collider.transform();
    return toBt(t.transformPoint(shape.center), t.rotation());
}

void ActorRegistry::childPose(const Collider& collider, const Rigidbody& body, const Collider::Shape& shape,
                              const glm::vec3& scale, glm::vec3& position, glm::quat& rotation) const {
    if (&collider.gameObject() == &body.gameObject()) {
        position = shape.center * scale;
        rotation = glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
        return;
    }
    const Transform& bt = body.transform();
    glm::quat inverse = glm::inverse(bt.rotation());
    position = inverse * (collider.transform().transformPoint(shape.center) - bt.position());
    rotation = inverse * collider.transform().rotation();
}

int ActorRegistry::childIndex(const PhysicsActor& actor, const btCollisionShape* shape) const {
    for (int i = 0; i < actor.compound->getNumChildShapes(); ++i) {
        if (actor.compound->getChildShape(i) == shape) return i;
    }
    return -1;
}

bool ActorRegistry::attach(int slot) {
    watchesMade_ = false;
    ColliderSlot& s = slots_[slot];
    Collider& c = *s.collider;
    Rigidbody* rb = c.gameObject().getComponentInParent<Rigidbody>();
    PhysicsActor* bodyActor = rb && rb->world_ == &owner_ ? rb->actor_ : nullptr;
    Collider::Shape shape = c.shape();
    glm::vec3 scale = c.transform().lossyScale();
    auto made = BulletShapes::make(shape, scale);
    if (!made) return false;
    made->setUserIndex(slot);
    s.setShape(std::move(made), shape, scale);
    s.layer = c.gameObject().layer;
    s.trigger = c.isTrigger;
    if (bodyActor) {
        glm::vec3 p;
        glm::quat q;
        childPose(c, *rb, shape, scale, p, q);
        s.setRelativePose(p, q);
        s.poseStamp = chainStamp(c.transform(), rb->transform());
        s.atOrigin = &c.gameObject() == &rb->gameObject() && shape.center == glm::vec3(0.0f);
        bodyActor->compound->addChildShape(s.relPose, s.shape.get());
        bodyActor->childSlots.push_back(slot);
        s.actor = bodyActor;
        s.body = rb;
        finishShape(*bodyActor);
        return true;
    }
    auto actor = std::make_unique<PhysicsActor>();
    actor->staticSlot = slot;
    actor->staticCollider = &c;
    readLayers(*actor);  // before the broad phase first sees it
    actor->object = std::make_unique<btCollisionObject>();
    btCollisionObject* o = actor->object.get();
    o->setCollisionShape(s.shape.get());
    o->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT);
    o->setWorldTransform(staticPose(c, shape));
    o->setUserPointer(actor.get());
    world_.addCollisionObject(o, btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
    o->forceActivationState(ISLAND_SLEEPING);  // static: never "active", its bounds move only when we say
    s.lastMatrix = c.transform().localToWorldMatrix();
    s.poseStamp = c.transform().changeCount();
    s.actor = actor.get();
    s.body = nullptr;
    s.atOrigin = false;
    actor->listIndex = static_cast<int>(statics_.size());
    statics_.push_back(std::move(actor));
    return true;
}

void ActorRegistry::removeStatic(PhysicsActor& actor) {
    world_.removeCollisionObject(actor.object.get());
    const int index = actor.listIndex;
    if (index != static_cast<int>(statics_.size()) - 1) {
        std::swap(statics_[index], statics_.back());
        statics_[index]->listIndex = index;
    }
    statics_.pop_back();  // frees `actor`
}

void ActorRegistry::detach(int slot) {
    watchesMade_ = false;
    ColliderSlot& s = slots_[slot];
    PhysicsActor* a = s.actor;
    if (!a) return;
    s.actor = nullptr;
    s.body = nullptr;
    if (!a->rigidbody) {
        removeStatic(*a);
        return;
    }
    a->compound->removeChildShape(s.shape.get());
    std::erase(a->childSlots, slot);
    finishShape(*a);
}

bool ActorRegistry::readLayers(PhysicsActor& a) {
    std::uint32_t layers = 0;
    bool unlayered = false;
    auto add = [&](int slot) {
        const int layer = slots_[slot].layer;
        layers |= LayerCollisionMatrix::bitOf(layer);
        unlayered = unlayered || !LayerCollisionMatrix::isLayer(layer);
    };
    if (a.rigidbody) {
        for (int slot : a.childSlots) add(slot);
    } else {
        add(a.staticSlot);
    }
    const bool changed = layers != a.layers || unlayered != a.unlayered;
    a.layers = layers;
    a.unlayered = unlayered;
    return changed;
}

void ActorRegistry::refindPairs(PhysicsActor& a) {
    touch();
    btCollisionObject* object = a.object.get();
    // Bullet asks the broad phase's filter only when a pair forms; a new proxy forms them all anew.
    world_.refreshBroadphaseProxy(object);
    world_.updateSingleAabb(object);
    // Bullet keeps a sleeping body's contact points instead of looking for them again, and those of
    // these pairs went with the old proxy: sleeping bodies on either side look again, or a resting
    // contact would read as ended.
    const btBroadphaseProxy* proxy = object->getBroadphaseHandle();
    btBroadphasePairArray& pairs =
        world_.getBroadphase()->getOverlappingPairCache()->getOverlappingPairArray();
    for (int i = 0; i < pairs.size(); ++i) {
        if (pairs[i].m_pProxy0 != proxy && pairs[i].m_pProxy1 != proxy) continue;
        for (const btBroadphaseProxy* side : {pairs[i].m_pProxy0, pairs[i].m_pProxy1}) {
            PhysicsActor* actor =
                PhysicsActor::of(static_cast<const btCollisionObject*>(side->m_clientObject));
            if (actor && actor->dynamic) actor->body()->activate(true);
        }
    }
}

void ActorRegistry::layerMoved(PhysicsActor& a) {
    readLayers(a);
    // Also when the set of layers stayed: a compound's children are kept apart one by one, and the
    // pair algorithms of the old layers must go.
    refindPairs(a);
}

void ActorRegistry::refilter(std::uint32_t layers) {
    for (auto* list : {&bodies_, &statics_}) {
        for (auto& a : *list) {
            if (a->layers & layers) refindPairs(*a);
        }
    }
}

void ActorRegistry::reapplyBodySettings() {
    touch();
    for (auto& a : bodies_) a->rigidbody->applySettings();
}

void ActorRegistry::finishShape(PhysicsActor& a) {
    btCollisionShape* wanted = a.compound.get();
    if (a.childSlots.size() == 1 && slots_[a.childSlots.front()].atOrigin)
        wanted = slots_[a.childSlots.front()].shape.get();
    if (a.object->getCollisionShape() != wanted) a.object->setCollisionShape(wanted);
    bool trigger = false;
    for (int slot : a.childSlots) trigger = trigger || slots_[slot].collider->isTrigger;
    a.hasTrigger = trigger;
    a.rigidbody->applySettings();  // the inertia follows the shape
    if (readLayers(a) && !layers_.allTouch()) {
        refindPairs(a);
        return;
    }
    // Cached pair algorithms were made for the old shape.
    world_.getBroadphase()->getOverlappingPairCache()->cleanProxyFromPairs(a.object->getBroadphaseHandle(),
                                                                           world_.getDispatcher());
    world_.updateSingleAabb(a.object.get());
}

void ActorRegistry::refreshAttachments() {
    if (pendingSlots_.empty()) return;
    // In the order they came, so bodies gather their children in creation order.
    for (int slot : pendingSlots_) {
        ColliderSlot& s = slots_[slot];
        if (s.collider && !s.actor && attach(slot)) s.pending = false;
        if (!s.collider) s.pending = false;
    }
    std::erase_if(pendingSlots_, [&](int slot) { return !slots_[slot].pending; });
}

void ActorRegistry::teleport(PhysicsActor& a, const btTransform& pose, bool forStep) {
    btRigidBody* b = a.body();
    b->setWorldTransform(pose);
    b->setInterpolationWorldTransform(pose);
    a.writtenValid = false;
    if (a.dynamic) b->activate(true);
    if (!forStep) world_.updateSingleAabb(b);
}

bool ActorRegistry::syncStatic(int slot) {
    ColliderSlot& s = slots_[slot];
    const Collider& c = *s.collider;
    const Transform& t = *s.transform;
    bool moved = false;
    // The stamp tells which transforms may have moved; their matrix tells whether they did.
    const std::uint64_t stamp = t.changeCount();
    if (stamp != s.poseStamp) {
        s.poseStamp = stamp;
        const glm::mat4& m = t.localToWorldMatrix();
        // Bitwise: cheaper than 16 float compares, and a -0/+0 flip only costs a needless update.
        moved =
            std::memcmp(&m, &s.lastMatrix, sizeof m) != 0;  // NOLINT(bugprone-suspicious-memory-comparison)
    }
    glm::vec3 scale = moved ? t.lossyScale() : s.builtScale;
    readTrigger(s);
    if (!shapeStill(s) || scale != s.builtScale) {
        Collider::Shape shape = c.shape();
        auto made = BulletShapes::make(shape, scale);
        if (!made) return false;
        made->setUserIndex(slot);
        s.actor->object->setCollisionShape(made.get());
        s.setShape(std::move(made), shape, scale);
        world_.getBroadphase()->getOverlappingPairCache()->cleanProxyFromPairs(
            s.actor->object->getBroadphaseHandle(), world_.getDispatcher());
        moved = true;
    }
    if (moved) {
        s.actor->object->setWorldTransform(staticPose(c, s.built));
        world_.updateSingleAabb(s.actor->object.get());
        s.lastMatrix = t.localToWorldMatrix();
    }
    return true;
}

void ActorRegistry::syncBody(PhysicsActor& a, bool forStep) {
    Rigidbody& rb = *a.rigidbody;
    btRigidBody* b = a.body();
    bool trigger = false;
    bool changed = false;
    // Index loop: a collider whose shape can no longer be made leaves the list.
    for (std::size_t k = 0; k < a.childSlots.size();) {
        const int slot = a.childSlots[k];
        ColliderSlot& s = slots_[slot];
        const Collider& c = *s.collider;
        glm::vec3 scale = s.transform->lossyScale();
        readTrigger(s);
        if (!shapeStill(s) || scale != s.builtScale) {
            Collider::Shape shape = c.shape();
            a.compound->removeChildShape(s.shape.get());
            if (b->getCollisionShape() == s.shape.get()) b->setCollisionShape(a.compound.get());
            auto made = BulletShapes::make(shape, scale);
            changed = true;
            if (!made) {
                a.childSlots.erase(a.childSlots.begin() + static_cast<std::ptrdiff_t>(k));
                s.actor = nullptr;
                s.body = nullptr;
                markPending(slot);
                continue;
            }
            made->setUserIndex(slot);
            s.setShape(std::move(made), shape, scale);
            glm::vec3 p;
            glm::quat q;
            childPose(c, rb, shape, scale, p, q);
            s.setRelativePose(p, q);
            s.poseStamp = chainStamp(*s.transform, rb.transform());
            s.atOrigin = &c.gameObject() == &rb.gameObject() && shape.center == glm::vec3(0.0f);
            a.compound->addChildShape(s.relPose, s.shape.get());
        } else if (&c.gameObject() != &rb.gameObject()) {
            // Worked out again only when something between the collider and the body moved: the
            // body's own motion would only add float noise to the relative pose, and every change
            // of a child's pose costs the body its cached pair algorithms.
            const std::uint64_t stamp = chainStamp(*s.transform, rb.transform());
            if (stamp != s.poseStamp) {
                s.poseStamp = stamp;
                glm::vec3 p;
                glm::quat q;
                childPose(c, rb, s.built, scale, p, q);
                if (p != s.relPosition || q != s.relRotation) {
                    s.setRelativePose(p, q);
                    a.compound->updateChildTransform(childIndex(a, s.shape.get()), s.relPose, true);
                    changed = true;
                }
            }
        }
        trigger = trigger || c.isTrigger;
        ++k;
    }
    if (changed) finishShape(a);
    if (trigger != a.hasTrigger) {
        a.hasTrigger = trigger;
        b->activate(true);
    }

    const Transform& t = rb.transform();
    if (forStep && (a.hasMovePosition || a.hasMoveRotation)) {
        btTransform target = b->getWorldTransform();
        if (a.hasMovePosition) target.setOrigin(toBt(a.movePosition));
        if (a.hasMoveRotation) target.setRotation(toBt(a.moveRotation));
        if (a.dynamic) {
            teleport(a, target, forStep);
        } else {
            // The interpolation pose stays at the old one, so the step gives the sweep's velocity.
            b->setWorldTransform(target);
        }
        return;
    }
    const std::uint64_t stamp = t.changeCount();
    if (stamp == a.poseStamp) return;
    a.poseStamp = stamp;
    glm::vec3 p = t.position();
    glm::quat q = t.rotation();
    if (p != a.lastPosition || q != a.lastRotation) {
        teleport(a, toBt(p, q), forStep);
        a.lastPosition = p;
        a.lastRotation = q;
    }
}

namespace {
// The third word of a watch whose fields are two words long.
constexpr std::uint64_t kNoThirdWord = 0;
}  // namespace

void ActorRegistry::readTrigger(ColliderSlot& s) {
    if (s.trigger == s.collider->isTrigger) return;
    s.trigger = s.collider->isTrigger;
    watchesMade_ = false;
}

bool ActorRegistry::shapeStill(ColliderSlot& s) {
    if (s.fieldsAsRead()) return true;
    watchesMade_ = false;  // the watch's copy of the bytes is old, whatever the shape says
    return s.shapeAsBuilt();
}

void ActorRegistry::makeWatches() const {
    watches_.clear();
    asked_.clear();
    for (const ColliderSlot& s : slots_) {
        if (!s.actor) continue;
        if (s.fieldWords == 0) {
            asked_.push_back(&s);
            continue;
        }
        Watch w;
        w.fields = reinterpret_cast<const std::byte*>(s.collider) + s.fieldOffset;
        w.third = s.fieldWords == 3 ? w.fields + 16 : reinterpret_cast<const std::byte*>(&kNoThirdWord);
        w.triggerAt = &s.collider->isTrigger;
        w.layerAt = s.layerAt;
        w.copy = s.fieldCopy;
        w.layer = s.layer;
        w.trigger = s.trigger;
        watches_.push_back(w);
    }
    watchesMade_ = true;
}

bool ActorRegistry::unchangedSinceSync() const {
    if (dirtySinceSync_ || !pendingSlots_.empty() || layers_.hasChangedLayers() ||
        Transform::latestChangeCount() != syncedStamp_)
        return false;
    // The fields of colliders are plain values: they are compared with what was built from them.
    if (!watchesMade_) makeWatches();
    const bool layered = !layers_.allTouch();
    for (const ColliderSlot* s : asked_) {
        const Collider& c = *s->collider;
        if (c.isTrigger != s->trigger || !c.shapeEquals(s->built)) return false;
        if (layered && *s->layerAt != s->layer) return false;
    }
    auto asBuilt = [](const Watch& w) {
        std::uint64_t now[3];
        std::memcpy(now, w.fields, 16);
        std::memcpy(&now[2], w.third, 8);
        return *w.triggerAt == w.trigger &&
               ((now[0] ^ w.copy[0]) | (now[1] ^ w.copy[1]) | (now[2] ^ w.copy[2])) == 0;
    };
    if (!layered) {
        for (const Watch& w : watches_) {
            if (!asBuilt(w)) return false;
        }
        return true;
    }
    for (const Watch& w : watches_) {
        if (!asBuilt(w) || *w.layerAt != w.layer) return false;
    }
    return true;
}

bool ActorRegistry::stepRepeats() const {
    return !changed_ && !anyDynamic_ && unchangedSinceSync();
}

void ActorRegistry::sync(bool forStep) {
    if (unchangedSinceSync()) return;
    changed_ = true;
    refreshAttachments();
    // A layer is a plain field of the object: read like the collider's own fields, but only while
    // the matrix keeps some layers apart; before that no layer changes what touches. The first
    // sync with the matrix in use catches up on the changes made meanwhile.
    if (!layers_.allTouch()) {
        for (ColliderSlot& s : slots_) {
            if (!s.actor) continue;
            if (const int layer = s.collider->gameObject().layer; layer != s.layer) {
                s.layer = layer;
                layerMoved(*s.actor);
            }
        }
    }
    // Over the slots, not the actors: they lie together in memory, and the actor is needed only
    // when something changed.
    for (int slot = 0; slot < static_cast<int>(slots_.size()); ++slot) {
        if (!slots_[slot].actor || slots_[slot].body || syncStatic(slot)) continue;
        // Its shape can no longer be made (a mesh taken away): wait for a usable one.
        detach(slot);
        markPending(slot);
    }
    bool dynamic = false, moveLeft = false;
    for (auto& a : bodies_) {
        // A query's sync leaves movePosition and moveRotation targets to the step.
        moveLeft = moveLeft || (!forStep && (a->hasMovePosition || a->hasMoveRotation));
        syncBody(*a, forStep);
        dynamic = dynamic || a->dynamic;
    }
    anyDynamic_ = dynamic;
    syncedStamp_ = Transform::latestChangeCount();
    dirtySinceSync_ = moveLeft;
}

void ActorRegistry::writeBack() {
    for (auto& actor : bodies_) {
        PhysicsActor& a = *actor;
        const bool moved = a.hasMovePosition || a.hasMoveRotation;
        a.hasMovePosition = a.hasMoveRotation = false;
        if (!a.dynamic && !moved) continue;
        const btTransform& pose = a.body()->getWorldTransform();
        Transform& t = a.rigidbody->transform();
        // At rest where it was last written, its transform (and those above it) untouched since:
        // writing would give the same values. A body asleep on the board costs nothing here.
        if (!moved && a.writtenValid && pose == a.writtenPose && t.changeCount() == a.poseStamp) continue;
        t.setPositionAndRotation(toGlm(pose.getOrigin()), toGlm(pose.getRotation()));
        a.lastPosition = t.position();
        a.lastRotation = t.rotation();
        a.poseStamp = t.changeCount();
        a.writtenPose = pose;
        a.writtenValid = true;
    }
}
