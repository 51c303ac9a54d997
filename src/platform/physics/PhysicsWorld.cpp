#include "platform/physics/PhysicsWorld.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <span>
#include <tuple>

#include <BulletCollision/CollisionDispatch/btCompoundCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btCompoundCompoundCollisionAlgorithm.h>

#include "platform/core/Engine.h"
#include "platform/physics/BulletConvert.h"
#include "platform/physics/BulletMemory.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Collision.h"
#include "platform/physics/PhysicsActor.h"
#include "platform/physics/Rigidbody.h"

using namespace BulletConvert;

namespace {

// A trigger pair counts once the volumes meet: touching (distance 0) counts, a gap does not.
constexpr float kTriggerMaxDistance = 0.0f;
// Solid contacts count within this gap, as a resting body hovers around zero separation.
constexpr float kContactOffset = 0.01f;
// Bullet pads hulls by their margin; keep it small so a mesh volume is close to the mesh.
constexpr float kHullMargin = 0.01f;
// Bullet's box margin sits inside the box; it must stay below the half size.
constexpr float kBoxMargin = 0.04f;
constexpr float kMinExtent = 1e-4f;
// A ray with no limit ends this far past the far side of the world's bounds.
constexpr float kRayPastBounds = 1.0f;

PhysicsActor* actorOf(const btCollisionObject* object) {
    return object ? static_cast<PhysicsActor*>(object->getUserPointer()) : nullptr;
}

bool hasTrigger(const PhysicsActor& a) {
    return a.rigidbody ? a.hasTrigger : a.staticCollider->isTrigger;
}

enum class PairKind : std::uint8_t { Trigger, Collision };
enum class Phase { Enter, Stay, Exit };

struct ColliderSlot {
    Collider* collider = nullptr;          // null while the slot is free
    const Transform* transform = nullptr;  // the collider's, read at every sync
    std::uint32_t generation = 0;          // rises whenever the slot is freed, so old pairs read as gone
    PhysicsActor* actor = nullptr;         // null while waiting to be fitted in (or without a usable shape)
    Rigidbody* body = nullptr;             // the body it is part of, null when static
    std::unique_ptr<btCollisionShape> shape;
    Collider::Shape built;  // what `shape` was made from
    glm::vec3 builtScale{1.0f};
    bool atOrigin = false;       // part of a body, at the body's origin and unturned
    bool pending = false;        // listed in pendingSlots
    glm::mat4 lastMatrix{0.0f};  // static: world matrix at the last sync
    // Static: the transform's change stamp at the last sync. Part of a body on another object: the
    // highest stamp between the collider and the body when the relative pose was last worked out.
    std::uint64_t poseStamp = 0;
    // Part of a body on another object: pose relative to the body at the last sync.
    glm::vec3 relPosition{0.0f};
    glm::quat relRotation{1.0f, 0.0f, 0.0f, 0.0f};
};

// One contact point (or one trigger overlap) found by the narrow phase; sorted into pairs.
struct RawContact {
    std::uint64_t idA, idB;  // collider instance ids, idA < idB
    PairKind kind;
    std::uint32_t seq;  // order of finding, for a stable order of points within a pair
    int slotA, slotB;
    std::uint32_t genA, genB;
    glm::vec3 point, normal;  // normal points towards A
    float separation;
    glm::vec3 relativeVelocity;  // A's minus B's
};

struct Pair {
    std::uint64_t idA, idB;
    PairKind kind;
    int slotA, slotB;
    std::uint32_t genA, genB;
    std::uint32_t contactBegin = 0, contactCount = 0;  // seen from A, in this step's contact list
    glm::vec3 relativeVelocity{0.0f};

    auto key() const { return std::tie(idA, idB, kind); }
};

// A box or a ball in the world, for the exact overlap tests of trigger pairs.
struct Volume {
    bool box = false;
    glm::vec3 center{0.0f};
    glm::mat3 axes{1.0f};  // box: its rotation
    glm::vec3 half{0.0f};  // box: half extents
    float radius = 0.0f;   // ball
};

bool ballsOverlap(const Volume& a, const Volume& b) {
    const glm::vec3 d = a.center - b.center;
    const float r = a.radius + b.radius;
    return glm::dot(d, d) <= r * r;
}

bool boxBallOverlap(const Volume& box, const Volume& ball) {
    const glm::vec3 local = glm::transpose(box.axes) * (ball.center - box.center);
    const glm::vec3 nearest = glm::clamp(local, -box.half, box.half);
    const glm::vec3 d = local - nearest;
    return glm::dot(d, d) <= ball.radius * ball.radius;
}

// Separating axes of two boxes: the 3 + 3 face normals and the 9 edge cross products.
bool boxesOverlap(const Volume& a, const Volume& b) {
    // Keeps the cross-product axes of nearly parallel edges from reading as separating.
    constexpr float kParallel = 1e-6f;
    glm::mat3 r, absR;
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            r[i][j] = glm::dot(a.axes[i], b.axes[j]);
            absR[i][j] = std::abs(r[i][j]) + kParallel;
        }
    }
    const glm::vec3 dWorld = b.center - a.center;
    const glm::vec3 t(glm::dot(dWorld, a.axes[0]), glm::dot(dWorld, a.axes[1]), glm::dot(dWorld, a.axes[2]));
    const glm::vec3& ha = a.half;
    const glm::vec3& hb = b.half;
    for (int i = 0; i < 3; ++i) {
        const float rb = hb[0] * absR[i][0] + hb[1] * absR[i][1] + hb[2] * absR[i][2];
        if (std::abs(t[i]) > ha[i] + rb) return false;
    }
    for (int j = 0; j < 3; ++j) {
        const float ra = ha[0] * absR[0][j] + ha[1] * absR[1][j] + ha[2] * absR[2][j];
        if (std::abs(t[0] * r[0][j] + t[1] * r[1][j] + t[2] * r[2][j]) > ra + hb[j]) return false;
    }
    for (int i = 0; i < 3; ++i) {
        const int i1 = (i + 1) % 3, i2 = (i + 2) % 3;
        for (int j = 0; j < 3; ++j) {
            const int j1 = (j + 1) % 3, j2 = (j + 2) % 3;
            const float ra = ha[i1] * absR[i2][j] + ha[i2] * absR[i1][j];
            const float rb = hb[j1] * absR[i][j2] + hb[j2] * absR[i][j1];
            if (std::abs(t[i2] * r[i1][j] - t[i1] * r[i2][j]) > ra + rb) return false;
        }
    }
    return true;
}

}  // namespace

struct PhysicsWorld::Impl {
    // Runs the narrow phase wherever a callback may come of it, including kinematic-static pairs
    // (which Bullet skips by default) and sleeping bodies inside triggers.
    class Dispatcher : public btCollisionDispatcher {
    public:
        using btCollisionDispatcher::btCollisionDispatcher;
        bool needsCollision(const btCollisionObject* a, const btCollisionObject* b) override {
            const PhysicsActor* actorA = actorOf(a);
            const PhysicsActor* actorB = actorOf(b);
            if (!actorA || !actorB) return btCollisionDispatcher::needsCollision(a, b);
            if (!actorA->rigidbody && !actorB->rigidbody) return false;
            // Two single volumes, a trigger among them: tested here, exactly, instead of by
            // Bullet's contact generation, whose points a trigger would throw away.
            if (Impl* w = steppingWorld; w && &w->dispatcher == this) {
                const int slotA = w->singleSlot(*actorA), slotB = w->singleSlot(*actorB);
                if (slotA >= 0 && slotB >= 0 && w->testTrigger(slotA, slotB)) return false;
            }
            if (hasTrigger(*actorA) || hasTrigger(*actorB)) return true;
            if (!actorA->dynamic && !actorB->dynamic) return false;
            return a->isActive() || b->isActive();
        }
    };

    // Broad-phase pairs: every pair with at least one body. This must not depend on anything that
    // changes at run time, as Bullet asks only when a pair first forms.
    struct PairFilter : btOverlapFilterCallback {
        bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
            const PhysicsActor* a = actorOf(static_cast<const btCollisionObject*>(p0->m_clientObject));
            const PhysicsActor* b = actorOf(static_cast<const btCollisionObject*>(p1->m_clientObject));
            if (!a || !b) return true;
            return a->rigidbody || b->rigidbody;
        }
    };

    // Records the narrow phase's findings before the solver sees them.
    class World : public btDiscreteDynamicsWorld {
    public:
        World(Impl& impl)
            : btDiscreteDynamicsWorld(&impl.dispatcher, &impl.broadphase, &impl.solver, &impl.config),
              impl_(impl) {}
        void performDiscreteCollisionDetection() override {
            btDiscreteDynamicsWorld::performDiscreteCollisionDetection();
            if (impl_.stepping) impl_.gatherContacts();
        }

    private:
        Impl& impl_;
    };

    explicit Impl(PhysicsWorld& o);
    ~Impl();

    // Slots and actors.
    int slotOf(const PhysicsActor& actor, int childIndex) const;
    void markPending(int slot);
    bool attach(int slot);
    void detach(int slot);
    void removeStatic(PhysicsActor& actor);
    void finishShape(PhysicsActor& actor);
    btTransform staticPose(const Collider& collider, const Collider::Shape& shape) const;
    void childPose(const Collider& collider, const Rigidbody& body, const Collider::Shape& shape,
                   const glm::vec3& scale, glm::vec3& position, glm::quat& rotation) const;
    int childIndex(const PhysicsActor& actor, const btCollisionShape* shape) const;

    // Steps.
    void refreshAttachments();
    void sync(bool forStep);
    bool syncStatic(int slot);
    void syncBody(PhysicsActor& actor, bool forStep);
    void teleport(PhysicsActor& actor, const btTransform& pose, bool forStep);
    void writeBack();
    void gatherContacts();
    void buildPairs();
    void dispatch();
    bool alive(const Pair& p) const {
        return slots[p.slotA].generation == p.genA && slots[p.slotB].generation == p.genB;
    }
    void send(const Pair& p, Phase phase, std::span<ContactPoint> contactsSeenFromA);
    // Calls the hook on the components of `self`'s object and of its body's object; false once
    // the pair has gone.
    bool deliver(const Pair& p, bool sideA, Phase phase, std::span<const ContactPoint> contacts);
    bool deliverTo(GameObject& target, const Pair& p, bool sideA, Phase phase,
                   std::span<const ContactPoint> contacts);

    // Whether the narrow phase must look at two colliders, at least one of them part of a body's
    // compound shape: Dispatcher::needsCollision's rule for one pair of children.
    bool childPairNeeded(const btCollisionShape* a, const btCollisionShape* b);
    // The slot of an actor made of one volume, or -1 for a body with a compound of several.
    int singleSlot(const PhysicsActor& actor) const;
    // A pair of boxes and balls of which one is a trigger is tested exactly, and recorded when the
    // volumes overlap (touching counts): true then. False for any other pair, left to Bullet.
    bool testTrigger(int slotA, int slotB);
    bool volumeOf(int slot, Volume& out) const;
    void recordTrigger(int slotA, int slotB);
    // Bullet asks about compound children through a plain function: it asks the world whose step
    // is running, and during queries every pair is looked at.
    static Impl* steppingWorld;
    static bool childPairCallback(const btCollisionShape* a, const btCollisionShape* b) {
        return !steppingWorld || steppingWorld->childPairNeeded(a, b);
    }

    void prepareQuery();
    float rayLength(const glm::vec3& origin, const glm::vec3& direction, float maxDistance);

    PhysicsWorld& owner;
    Engine* engine;
    btDefaultCollisionConfiguration config;
    Dispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    World world{*this};
    PairFilter pairFilter;
    bool stepping = false;

    std::vector<ColliderSlot> slots;
    std::vector<int> freeSlots;
    std::vector<int> pendingSlots;  // registered colliders not yet part of an actor
    std::vector<std::unique_ptr<PhysicsActor>> bodies;
    std::vector<std::unique_ptr<PhysicsActor>> statics;

    // This step's findings, pairs and contact points, and the last step's pairs (an exit has no
    // contacts); capacities are kept.
    std::vector<RawContact> raw;
    std::uint32_t rawSeq = 0;
    std::vector<Pair> pairs, lastPairs;
    std::vector<ContactPoint> contacts, flipped;
};

PhysicsWorld::Impl* PhysicsWorld::Impl::steppingWorld = nullptr;

bool PhysicsWorld::Impl::childPairNeeded(const btCollisionShape* a, const btCollisionShape* b) {
    const int slotA = a->getUserIndex(), slotB = b->getUserIndex();
    const int count = static_cast<int>(slots.size());
    // A compound (an object with several colliders) or a shape of no slot: let Bullet go on.
    if (slotA < 0 || slotB < 0 || slotA >= count || slotB >= count) return true;
    const ColliderSlot& x = slots[slotA];
    const ColliderSlot& y = slots[slotB];
    if (!x.collider || !y.collider || !x.actor || !y.actor) return true;
    if (x.collider->isTrigger || y.collider->isTrigger) return !testTrigger(slotA, slotB);
    // Two solid volumes of which neither moves under the simulation give no callback
    // (gatherContacts drops their points): a kinematic body's solid child against the ground.
    return x.actor->dynamic || y.actor->dynamic;
}

int PhysicsWorld::Impl::singleSlot(const PhysicsActor& a) const {
    if (!a.rigidbody) return a.staticSlot;
    if (a.object->getCollisionShape() == a.compound.get() || a.childSlots.empty()) return -1;
    return a.childSlots.front();
}

bool PhysicsWorld::Impl::volumeOf(int slot, Volume& out) const {
    const ColliderSlot& s = slots[slot];
    if (!s.actor) return false;
    const glm::vec3 scale = glm::abs(s.builtScale);
    // A body's volume sits at its pose relative to the body (the identity when it is the body's
    // own shape); a static volume's object is placed on the volume's centre.
    btTransform pose = s.actor->object->getWorldTransform();
    if (s.body) pose = pose * toBt(s.relPosition, s.relRotation);
    out.center = toGlm(pose.getOrigin());
    switch (s.built.kind) {
        case Collider::Shape::Kind::Box:
            out.box = true;
            for (int axis = 0; axis < 3; ++axis) out.axes[axis] = toGlm(pose.getBasis().getColumn(axis));
            out.half = glm::max(s.built.halfExtents * scale, glm::vec3(kMinExtent));
            return true;
        case Collider::Shape::Kind::Sphere:
            out.box = false;
            out.radius = std::max(s.built.radius * std::max({scale.x, scale.y, scale.z}), kMinExtent);
            return true;
        default:
            return false;
    }
}

bool PhysicsWorld::Impl::testTrigger(int slotA, int slotB) {
    const ColliderSlot& x = slots[slotA];
    const ColliderSlot& y = slots[slotB];
    if (!x.collider || !y.collider || !(x.collider->isTrigger || y.collider->isTrigger)) return false;
    Volume a, b;
    if (!volumeOf(slotA, a) || !volumeOf(slotB, b)) return false;
    const bool overlap = a.box ? (b.box ? boxesOverlap(a, b) : boxBallOverlap(a, b))
                               : (b.box ? boxBallOverlap(b, a) : ballsOverlap(a, b));
    if (overlap) recordTrigger(slotA, slotB);
    return true;
}

void PhysicsWorld::Impl::recordTrigger(int slotA, int slotB) {
    const Collider* ca = slots[slotA].collider;
    const Collider* cb = slots[slotB].collider;
    const bool swap = ca->instanceId() > cb->instanceId();
    RawContact r{};
    r.kind = PairKind::Trigger;
    r.seq = rawSeq++;
    r.idA = swap ? cb->instanceId() : ca->instanceId();
    r.idB = swap ? ca->instanceId() : cb->instanceId();
    r.slotA = swap ? slotB : slotA;
    r.slotB = swap ? slotA : slotB;
    r.genA = slots[r.slotA].generation;
    r.genB = slots[r.slotB].generation;
    raw.push_back(r);
}

PhysicsWorld::Impl::Impl(PhysicsWorld& o) : owner(o), engine(Engine::currentOrNull()) {
    broadphase.getOverlappingPairCache()->setOverlapFilterCallback(&pairFilter);
    // Static volumes get their bounds updated when they move; Bullet need not redo them every step.
    world.setForceUpdateAllAabbs(false);
    world.setGravity(toBt(o.gravity_));
    gCompoundChildShapePairCallback = childPairCallback;
    gCompoundCompoundChildShapePairCallback = childPairCallback;
    // Room for a busy board from the start, so that the lists do not grow in the middle of play.
    raw.reserve(256);
    pairs.reserve(64);
    lastPairs.reserve(64);
    contacts.reserve(256);
    flipped.reserve(64);
}

PhysicsWorld::Impl::~Impl() {
    // Components that outlive the world (they should not) must not call back into it.
    for (auto& s : slots) {
        if (s.collider) {
            s.collider->world_ = nullptr;
            s.collider->slot_ = -1;
        }
    }
    for (auto& a : bodies) {
        a->rigidbody->world_ = nullptr;
        a->rigidbody->actor_ = nullptr;
        world.removeRigidBody(a->body());
    }
    for (auto& a : statics) world.removeCollisionObject(a->object.get());
    bodies.clear();
    statics.clear();
}

int PhysicsWorld::Impl::slotOf(const PhysicsActor& actor, int childIndex) const {
    if (!actor.rigidbody) return actor.staticSlot;
    if (actor.object->getCollisionShape() != actor.compound.get()) {
        return actor.childSlots.empty() ? -1 : actor.childSlots.front();
    }
    if (childIndex < 0 || childIndex >= actor.compound->getNumChildShapes()) return -1;
    return actor.compound->getChildShape(childIndex)->getUserIndex();
}

void PhysicsWorld::Impl::markPending(int slot) {
    if (slots[slot].pending) return;
    slots[slot].pending = true;
    pendingSlots.push_back(slot);
}

namespace {

std::unique_ptr<btCollisionShape> makeShape(const Collider::Shape& shape, const glm::vec3& scale) {
    glm::vec3 s = glm::abs(scale);
    switch (shape.kind) {
        case Collider::Shape::Kind::Box: {
            glm::vec3 h = glm::max(shape.halfExtents * s, glm::vec3(kMinExtent));
            auto box = std::make_unique<btBoxShape>(toBt(h));
            box->setMargin(std::min(kBoxMargin, 0.5f * std::min({h.x, h.y, h.z})));
            return box;
        }
        case Collider::Shape::Kind::Sphere:
            return std::make_unique<btSphereShape>(
                std::max(shape.radius * std::max({s.x, s.y, s.z}), kMinExtent));
        case Collider::Shape::Kind::ConvexHull: {
            if (!shape.mesh || shape.mesh->vertices.empty()) return nullptr;
            auto hull = std::make_unique<btConvexHullShape>();
            for (const glm::vec3& v : shape.mesh->vertices) hull->addPoint(toBt(v * scale), false);
            hull->recalcLocalAabb();
            hull->optimizeConvexHull();
            hull->setMargin(kHullMargin);
            return hull;
        }
        case Collider::Shape::Kind::None:
            break;
    }
    return nullptr;
}

}  // namespace

btTransform PhysicsWorld::Impl::staticPose(const Collider& collider, const Collider::Shape& shape) const {
    const Transform& t = collider.transform();
    return toBt(t.transformPoint(shape.center), t.rotation());
}

void PhysicsWorld::Impl::childPose(const Collider& collider, const Rigidbody& body,
                                   const Collider::Shape& shape, const glm::vec3& scale, glm::vec3& position,
                                   glm::quat& rotation) const {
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

int PhysicsWorld::Impl::childIndex(const PhysicsActor& actor, const btCollisionShape* shape) const {
    for (int i = 0; i < actor.compound->getNumChildShapes(); ++i) {
        if (actor.compound->getChildShape(i) == shape) return i;
    }
    return -1;
}

bool PhysicsWorld::Impl::attach(int slot) {
    ColliderSlot& s = slots[slot];
    Collider& c = *s.collider;
    Rigidbody* rb = c.gameObject().getComponentInParent<Rigidbody>();
    PhysicsActor* bodyActor = rb && rb->world_ == &owner ? rb->actor_ : nullptr;
    Collider::Shape shape = c.shape();
    glm::vec3 scale = c.transform().lossyScale();
    auto made = makeShape(shape, scale);
    if (!made) return false;
    made->setUserIndex(slot);
    s.shape = std::move(made);
    s.built = shape;
    s.builtScale = scale;
    if (bodyActor) {
        childPose(c, *rb, shape, scale, s.relPosition, s.relRotation);
        s.poseStamp = chainStamp(c.transform(), rb->transform());
        s.atOrigin = &c.gameObject() == &rb->gameObject() && shape.center == glm::vec3(0.0f);
        bodyActor->compound->addChildShape(toBt(s.relPosition, s.relRotation), s.shape.get());
        bodyActor->childSlots.push_back(slot);
        s.actor = bodyActor;
        s.body = rb;
        finishShape(*bodyActor);
        return true;
    }
    auto actor = std::make_unique<PhysicsActor>();
    actor->staticSlot = slot;
    actor->staticCollider = &c;
    actor->object = std::make_unique<btCollisionObject>();
    btCollisionObject* o = actor->object.get();
    o->setCollisionShape(s.shape.get());
    o->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT);
    o->setWorldTransform(staticPose(c, shape));
    o->setUserPointer(actor.get());
    world.addCollisionObject(o, btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
    o->forceActivationState(ISLAND_SLEEPING);  // static: never "active", its bounds move only when we say
    s.lastMatrix = c.transform().localToWorldMatrix();
    s.poseStamp = c.transform().changeCount();
    s.actor = actor.get();
    s.body = nullptr;
    s.atOrigin = false;
    actor->listIndex = static_cast<int>(statics.size());
    statics.push_back(std::move(actor));
    return true;
}

void PhysicsWorld::Impl::removeStatic(PhysicsActor& actor) {
    world.removeCollisionObject(actor.object.get());
    int index = actor.listIndex;
    if (index != static_cast<int>(statics.size()) - 1) {
        std::swap(statics[index], statics.back());
        statics[index]->listIndex = index;
    }
    statics.pop_back();  // frees `actor`
}

void PhysicsWorld::Impl::detach(int slot) {
    ColliderSlot& s = slots[slot];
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

void PhysicsWorld::Impl::finishShape(PhysicsActor& a) {
    btCollisionShape* wanted = a.compound.get();
    if (a.childSlots.size() == 1 && slots[a.childSlots.front()].atOrigin)
        wanted = slots[a.childSlots.front()].shape.get();
    if (a.object->getCollisionShape() != wanted) a.object->setCollisionShape(wanted);
    bool trigger = false;
    for (int slot : a.childSlots) trigger = trigger || slots[slot].collider->isTrigger;
    a.hasTrigger = trigger;
    a.rigidbody->applySettings();  // the inertia follows the shape
    // Cached pair algorithms were made for the old shape.
    broadphase.getOverlappingPairCache()->cleanProxyFromPairs(a.object->getBroadphaseHandle(), &dispatcher);
    world.updateSingleAabb(a.object.get());
}

void PhysicsWorld::Impl::refreshAttachments() {
    if (pendingSlots.empty()) return;
    // In the order they came, so bodies gather their children in creation order.
    for (int slot : pendingSlots) {
        ColliderSlot& s = slots[slot];
        if (s.collider && !s.actor && attach(slot)) s.pending = false;
        if (!s.collider) s.pending = false;
    }
    std::erase_if(pendingSlots, [&](int slot) { return !slots[slot].pending; });
}

void PhysicsWorld::Impl::teleport(PhysicsActor& a, const btTransform& pose, bool forStep) {
    btRigidBody* b = a.body();
    b->setWorldTransform(pose);
    b->setInterpolationWorldTransform(pose);
    if (a.dynamic) b->activate(true);
    if (!forStep) world.updateSingleAabb(b);
}

bool PhysicsWorld::Impl::syncStatic(int slot) {
    ColliderSlot& s = slots[slot];
    const Collider& c = *s.collider;
    const Transform& t = *s.transform;
    Collider::Shape shape = c.shape();
    bool moved = false;
    // The stamp tells which transforms may have moved; their matrix tells whether they did.
    const std::uint64_t stamp = t.changeCount();
    if (stamp != s.poseStamp) {
        s.poseStamp = stamp;
        const glm::mat4& m = t.localToWorldMatrix();
        // Bitwise: cheaper than 16 float compares, and a -0/+0 flip only costs a needless update.
        moved = std::memcmp(&m, &s.lastMatrix, sizeof m) != 0;
    }
    glm::vec3 scale = moved ? t.lossyScale() : s.builtScale;
    if (!(shape == s.built) || scale != s.builtScale) {
        auto made = makeShape(shape, scale);
        if (!made) return false;
        made->setUserIndex(slot);
        s.actor->object->setCollisionShape(made.get());
        s.shape = std::move(made);
        s.built = shape;
        s.builtScale = scale;
        broadphase.getOverlappingPairCache()->cleanProxyFromPairs(s.actor->object->getBroadphaseHandle(),
                                                                  &dispatcher);
        moved = true;
    }
    if (moved) {
        s.actor->object->setWorldTransform(staticPose(c, shape));
        world.updateSingleAabb(s.actor->object.get());
        s.lastMatrix = t.localToWorldMatrix();
    }
    return true;
}

void PhysicsWorld::Impl::syncBody(PhysicsActor& a, bool forStep) {
    Rigidbody& rb = *a.rigidbody;
    btRigidBody* b = a.body();
    bool trigger = false;
    bool changed = false;
    // Index loop: a collider whose shape can no longer be made leaves the list.
    for (std::size_t k = 0; k < a.childSlots.size();) {
        int slot = a.childSlots[k];
        ColliderSlot& s = slots[slot];
        const Collider& c = *s.collider;
        Collider::Shape shape = c.shape();
        glm::vec3 scale = s.transform->lossyScale();
        if (!(shape == s.built) || scale != s.builtScale) {
            a.compound->removeChildShape(s.shape.get());
            if (b->getCollisionShape() == s.shape.get()) b->setCollisionShape(a.compound.get());
            auto made = makeShape(shape, scale);
            changed = true;
            if (!made) {
                a.childSlots.erase(a.childSlots.begin() + static_cast<std::ptrdiff_t>(k));
                s.actor = nullptr;
                s.body = nullptr;
                markPending(slot);
                continue;
            }
            made->setUserIndex(slot);
            s.shape = std::move(made);
            s.built = shape;
            s.builtScale = scale;
            childPose(c, rb, shape, scale, s.relPosition, s.relRotation);
            s.poseStamp = chainStamp(*s.transform, rb.transform());
            s.atOrigin = &c.gameObject() == &rb.gameObject() && shape.center == glm::vec3(0.0f);
            a.compound->addChildShape(toBt(s.relPosition, s.relRotation), s.shape.get());
        } else if (&c.gameObject() != &rb.gameObject()) {
            // Worked out again only when something between the collider and the body moved: the
            // body's own motion would only add float noise to the relative pose, and every change
            // of a child's pose costs the body its cached pair algorithms.
            const std::uint64_t stamp = chainStamp(*s.transform, rb.transform());
            if (stamp != s.poseStamp) {
                s.poseStamp = stamp;
                glm::vec3 p;
                glm::quat q;
                childPose(c, rb, shape, scale, p, q);
                if (p != s.relPosition || q != s.relRotation) {
                    s.relPosition = p;
                    s.relRotation = q;
                    a.compound->updateChildTransform(childIndex(a, s.shape.get()), toBt(p, q), true);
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

void PhysicsWorld::Impl::sync(bool forStep) {
    refreshAttachments();
    // Over the slots, not the actors: they lie together in memory, and the actor is needed only
    // when something changed.
    for (int slot = 0; slot < static_cast<int>(slots.size()); ++slot) {
        if (!slots[slot].actor || slots[slot].body || syncStatic(slot)) continue;
        // Its shape can no longer be made (a mesh taken away): wait for a usable one.
        detach(slot);
        markPending(slot);
    }
    for (auto& a : bodies) syncBody(*a, forStep);
}

void PhysicsWorld::Impl::writeBack() {
    for (auto& actor : bodies) {
        PhysicsActor& a = *actor;
        bool moved = a.hasMovePosition || a.hasMoveRotation;
        a.hasMovePosition = a.hasMoveRotation = false;
        if (!a.dynamic && !moved) continue;
        const btTransform& pose = a.body()->getWorldTransform();
        Transform& t = a.rigidbody->transform();
        t.setPositionAndRotation(toGlm(pose.getOrigin()), toGlm(pose.getRotation()));
        a.lastPosition = t.position();
        a.lastRotation = t.rotation();
        a.poseStamp = t.changeCount();
    }
}

void PhysicsWorld::Impl::gatherContacts() {
    // `raw` already holds the trigger pairs that the exact tests found during the broad phase.
    const int manifolds = dispatcher.getNumManifolds();
    for (int i = 0; i < manifolds; ++i) {
        btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
        if (m->getNumContacts() == 0) continue;
        const PhysicsActor* a = actorOf(m->getBody0());
        const PhysicsActor* b = actorOf(m->getBody1());
        if (!a || !b) continue;
        // A trigger pair needs one overlapping point: later points of the same pair add nothing.
        int triggerSlotA = -1, triggerSlotB = -1;
        // Backwards, as removing a point moves the last one into its place.
        for (int j = m->getNumContacts() - 1; j >= 0; --j) {
            const btManifoldPoint& pt = m->getContactPoint(j);
            int slotA = slotOf(*a, pt.m_index0);
            int slotB = slotOf(*b, pt.m_index1);
            if (slotA < 0 || slotB < 0) continue;
            const Collider* ca = slots[slotA].collider;
            const Collider* cb = slots[slotB].collider;
            PairKind kind = ca->isTrigger || cb->isTrigger ? PairKind::Trigger : PairKind::Collision;
            float distance = pt.getDistance();
            if (kind == PairKind::Trigger) {
                bool overlapping = distance <= kTriggerMaxDistance;
                // Triggers never push: the solver must not see this point.
                m->removeContactPoint(j);
                if (!overlapping || (slotA == triggerSlotA && slotB == triggerSlotB)) continue;
                triggerSlotA = slotA;
                triggerSlotB = slotB;
            } else if ((!a->dynamic && !b->dynamic) || distance > kContactOffset) {
                continue;
            }
            bool swap = ca->instanceId() > cb->instanceId();
            RawContact r;
            r.kind = kind;
            r.seq = rawSeq++;
            r.idA = swap ? cb->instanceId() : ca->instanceId();
            r.idB = swap ? ca->instanceId() : cb->instanceId();
            r.slotA = swap ? slotB : slotA;
            r.slotB = swap ? slotA : slotB;
            r.genA = slots[r.slotA].generation;
            r.genB = slots[r.slotB].generation;
            r.point = (toGlm(pt.getPositionWorldOnA()) + toGlm(pt.getPositionWorldOnB())) * 0.5f;
            // Bullet's normal points from body 1 towards body 0.
            r.normal = swap ? -toGlm(pt.m_normalWorldOnB) : toGlm(pt.m_normalWorldOnB);
            r.separation = distance;
            auto velocity = [](const PhysicsActor* actor) {
                return actor->rigidbody ? toGlm(actor->body()->getLinearVelocity()) : glm::vec3(0.0f);
            };
            glm::vec3 v = velocity(a) - velocity(b);
            r.relativeVelocity = swap ? -v : v;
            raw.push_back(r);
        }
    }
}

void PhysicsWorld::Impl::buildPairs() {
    std::sort(raw.begin(), raw.end(), [](const RawContact& x, const RawContact& y) {
        return std::tie(x.idA, x.idB, x.kind, x.seq) < std::tie(y.idA, y.idB, y.kind, y.seq);
    });
    pairs.clear();
    contacts.clear();
    for (const RawContact& r : raw) {
        if (pairs.empty() || pairs.back().idA != r.idA || pairs.back().idB != r.idB ||
            pairs.back().kind != r.kind) {
            Pair p{r.idA, r.idB, r.kind, r.slotA, r.slotB, r.genA, r.genB};
            p.contactBegin = static_cast<std::uint32_t>(contacts.size());
            p.relativeVelocity = r.relativeVelocity;
            pairs.push_back(p);
        }
        if (r.kind == PairKind::Collision) {
            contacts.push_back(ContactPoint{r.point, r.normal, r.separation, nullptr, nullptr});
            ++pairs.back().contactCount;
        }
    }
}

void PhysicsWorld::Impl::dispatch() {
    // Pairs whose collider left since the last step (disabled, deactivated, destroyed) are
    // dropped without an exit.
    std::erase_if(lastPairs, [&](const Pair& p) { return !alive(p); });
    if (engine) ++engine->callbackDepth;
    std::size_t i = 0, j = 0;
    // Both lists are sorted by key: one merge walk gives exits, enters and stays in id order.
    while (i < lastPairs.size() || j < pairs.size()) {
        if (j == pairs.size() || (i < lastPairs.size() && lastPairs[i].key() < pairs[j].key())) {
            send(lastPairs[i++], Phase::Exit, {});
        } else if (i == lastPairs.size() || pairs[j].key() < lastPairs[i].key()) {
            const Pair& p = pairs[j++];
            send(p, Phase::Enter, std::span(contacts).subspan(p.contactBegin, p.contactCount));
        } else {
            const Pair& p = pairs[j++];
            ++i;
            send(p, Phase::Stay, std::span(contacts).subspan(p.contactBegin, p.contactCount));
        }
    }
    if (engine) --engine->callbackDepth;
    lastPairs.swap(pairs);
}

void PhysicsWorld::Impl::send(const Pair& p, Phase phase, std::span<ContactPoint> seenFromA) {
    if (!alive(p)) return;
    Collider* a = slots[p.slotA].collider;
    Collider* b = slots[p.slotB].collider;
    for (ContactPoint& c : seenFromA) {
        c.thisCollider = a;
        c.otherCollider = b;
    }
    if (!deliver(p, true, phase, seenFromA)) return;
    flipped.clear();
    for (const ContactPoint& c : seenFromA)
        flipped.push_back(ContactPoint{c.point, -c.normal, c.separation, b, a});
    deliver(p, false, phase, flipped);
}

bool PhysicsWorld::Impl::deliver(const Pair& p, bool sideA, Phase phase,
                                 std::span<const ContactPoint> contacts) {
    int self = sideA ? p.slotA : p.slotB;
    GameObject& own = slots[self].collider->gameObject();
    if (!deliverTo(own, p, sideA, phase, contacts)) return false;
    Rigidbody* body = slots[self].body;
    if (body && &body->gameObject() != &own) return deliverTo(body->gameObject(), p, sideA, phase, contacts);
    return true;
}

bool PhysicsWorld::Impl::deliverTo(GameObject& target, const Pair& p, bool sideA, Phase phase,
                                   std::span<const ContactPoint> contacts) {
    // Index loop: a callback may add components; each one may also end the pair.
    for (std::size_t k = 0; k < target.components().size(); ++k) {
        if (!alive(p)) return false;
        Component* c = target.components()[k].get();
        if (c->isDestroyed() || !c->hasAwoken()) continue;
        Collider& self = *slots[sideA ? p.slotA : p.slotB].collider;
        Collider& other = *slots[sideA ? p.slotB : p.slotA].collider;
        if (p.kind == PairKind::Trigger) {
            switch (phase) {
                case Phase::Enter:
                    c->onTriggerEnter(other);
                    break;
                case Phase::Stay:
                    c->onTriggerStay(other);
                    break;
                case Phase::Exit:
                    c->onTriggerExit(other);
                    break;
            }
            continue;
        }
        Collision collision;
        collision.collider = &other;
        collision.gameObject = &other.gameObject();
        collision.transform = &other.transform();
        collision.rigidbody = slots[sideA ? p.slotB : p.slotA].body;
        collision.thisCollider = &self;
        collision.relativeVelocity = sideA ? p.relativeVelocity : -p.relativeVelocity;
        collision.contacts = contacts;
        switch (phase) {
            case Phase::Enter:
                c->onCollisionEnter(collision);
                break;
            case Phase::Stay:
                c->onCollisionStay(collision);
                break;
            case Phase::Exit:
                c->onCollisionExit(collision);
                break;
        }
    }
    return alive(p);
}

void PhysicsWorld::Impl::prepareQuery() {
    if (owner.autoSyncTransforms) {
        sync(false);
    } else {
        refreshAttachments();
    }
}

float PhysicsWorld::Impl::rayLength(const glm::vec3& origin, const glm::vec3& direction, float maxDistance) {
    if (!(maxDistance > 0.0f)) return 0.0f;
    // Bullet casts segments: end an unlimited ray where it leaves the world's bounds, which also
    // keeps the hit distance precise.
    btVector3 lo, hi;
    broadphase.getBroadphaseAabb(lo, hi);
    float tNear = 0.0f, tFar = maxDistance;
    for (int axis = 0; axis < 3; ++axis) {
        float o = origin[axis], d = direction[axis];
        float min = lo[axis], max = hi[axis];
        if (std::abs(d) < 1e-12f) {
            if (o < min || o > max) return 0.0f;
            continue;
        }
        float t1 = (min - o) / d, t2 = (max - o) / d;
        if (t1 > t2) std::swap(t1, t2);
        tNear = std::max(tNear, t1);
        tFar = std::min(tFar, t2);
        if (tNear > tFar) return 0.0f;
    }
    return std::min(maxDistance, tFar + kRayPastBounds);
}

namespace {

// Where a ray from o along unit d first enters a box (pose, half extents), within length; a ray
// that starts inside does not hit it.
bool rayBox(const glm::vec3& o, const glm::vec3& d, float length, const btTransform& pose,
            const glm::vec3& half, float& distance, glm::vec3& normal) {
    glm::quat rotation = toGlm(pose.getRotation());
    glm::quat inverse = glm::inverse(rotation);
    glm::vec3 lo = inverse * (o - toGlm(pose.getOrigin()));
    glm::vec3 ld = inverse * d;
    float tEnter = -1e30f, tExit = 1e30f;
    int enterAxis = -1;
    float enterSign = 0.0f;
    for (int axis = 0; axis < 3; ++axis) {
        if (std::abs(ld[axis]) < 1e-12f) {
            if (lo[axis] < -half[axis] || lo[axis] > half[axis]) return false;
            continue;
        }
        float t1 = (-half[axis] - lo[axis]) / ld[axis];
        float t2 = (half[axis] - lo[axis]) / ld[axis];
        float sign = -1.0f;  // entering through the -axis face
        if (t1 > t2) {
            std::swap(t1, t2);
            sign = 1.0f;
        }
        if (t1 > tEnter) {
            tEnter = t1;
            enterAxis = axis;
            enterSign = sign;
        }
        tExit = std::min(tExit, t2);
    }
    if (enterAxis < 0 || tEnter < 0.0f || tEnter > tExit || tEnter > length) return false;
    glm::vec3 n(0.0f);
    n[enterAxis] = enterSign;
    distance = tEnter;
    normal = rotation * n;
    return true;
}

bool raySphere(const glm::vec3& o, const glm::vec3& d, float length, const glm::vec3& center, float radius,
               float& distance, glm::vec3& normal) {
    glm::vec3 m = o - center;
    float b = glm::dot(m, d);
    float c = glm::dot(m, m) - radius * radius;
    if (c <= 0.0f || b > 0.0f) return false;  // starts inside, or points away
    float disc = b * b - c;
    if (disc < 0.0f) return false;
    float t = -b - std::sqrt(disc);
    if (t > length) return false;
    distance = std::max(t, 0.0f);
    normal = (o + d * distance - center) / radius;
    return true;
}

// Bullet finds the candidates along the ray; boxes and balls are tested here exactly (and much
// faster than Bullet's general convex cast), hulls are left to Bullet. Keeps the nearest hit that
// passes the layer mask, or every hit.
template <class Impl>
class RayCallback : public btCollisionWorld::RayResultCallback {
public:
    RayCallback(const Impl& impl, int mask, glm::vec3 origin, glm::vec3 direction, float length,
                std::vector<RaycastHit>* all)
        : impl_(impl),
          mask_(static_cast<unsigned>(mask)),
          origin_(origin),
          direction_(direction),
          length_(length),
          all_(all) {}

    bool found() const { return found_; }
    const RaycastHit& best() const { return best_; }

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        const PhysicsActor* actor = actorOf(object);
        if (!actor) return false;
        if (!actor->rigidbody) return testExactly(actor->staticSlot, object->getWorldTransform());
        bool needsBullet = false;
        for (int slot : actor->childSlots) {
            const auto& s = impl_.slots[slot];
            needsBullet =
                testExactly(slot, object->getWorldTransform() * toBt(s.relPosition, s.relRotation)) ||
                needsBullet;
        }
        return needsBullet;
    }

    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
        const PhysicsActor* actor = actorOf(r.m_collisionObject);
        int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        int slot = actor ? impl_.slotOf(*actor, child) : -1;
        // Boxes and balls of a body with a hull come here too: they were tested already.
        if (slot < 0 || impl_.slots[slot].built.kind != Collider::Shape::Kind::ConvexHull)
            return m_closestHitFraction;
        if (!onMask(slot)) return m_closestHitFraction;
        btVector3 n = normalInWorldSpace
                          ? r.m_hitNormalLocal
                          : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        offer(slot, r.m_hitFraction * length_, glm::normalize(toGlm(n)));
        if (!all_ && found_) m_closestHitFraction = std::min(m_closestHitFraction, best_.distance / length_);
        return m_closestHitFraction;
    }

private:
    bool onMask(int slot) const {
        int layer = impl_.slots[slot].collider->gameObject().layer;
        return layer >= 0 && layer <= 31 && ((mask_ >> layer) & 1u);
    }

    // True when Bullet must test the collider (a hull).
    bool testExactly(int slot, const btTransform& pose) const {
        const auto& s = impl_.slots[slot];
        if (s.built.kind == Collider::Shape::Kind::ConvexHull) return true;
        if (!onMask(slot)) return false;
        glm::vec3 scale = glm::abs(s.builtScale);
        float distance;
        glm::vec3 normal;
        bool hit = false;
        if (s.built.kind == Collider::Shape::Kind::Box) {
            glm::vec3 half = glm::max(s.built.halfExtents * scale, glm::vec3(kMinExtent));
            hit = rayBox(origin_, direction_, length_, pose, half, distance, normal);
        } else if (s.built.kind == Collider::Shape::Kind::Sphere) {
            float radius = std::max(s.built.radius * std::max({scale.x, scale.y, scale.z}), kMinExtent);
            hit = raySphere(origin_, direction_, length_, toGlm(pose.getOrigin()), radius, distance, normal);
        }
        if (hit) offer(slot, distance, normal);
        return false;
    }

    void offer(int slot, float distance, const glm::vec3& normal) const {
        if (!all_ && found_ && distance >= best_.distance) return;
        const auto& s = impl_.slots[slot];
        RaycastHit h;
        h.collider = s.collider;
        h.gameObject = &s.collider->gameObject();
        h.transform = &s.collider->transform();
        h.rigidbody = s.body;
        h.distance = distance;
        h.point = origin_ + direction_ * distance;
        h.normal = normal;
        if (all_) {
            all_->push_back(h);
            return;
        }
        best_ = h;
        found_ = true;
    }

    const Impl& impl_;
    unsigned mask_;
    glm::vec3 origin_, direction_;
    float length_;
    std::vector<RaycastHit>* all_;
    mutable RaycastHit best_;
    mutable bool found_ = false;
};

}  // namespace

// Bullet's heap is set before anything of Bullet's is made.
PhysicsWorld::PhysicsWorld() : impl_((BulletMemory::install(), std::make_unique<Impl>(*this))) {}

PhysicsWorld::~PhysicsWorld() = default;

void PhysicsWorld::fixedStep(float fixedDeltaSeconds) {
    Impl& impl = *impl_;
    impl.sync(true);
    impl.stepping = true;
    impl.raw.clear();
    impl.rawSeq = 0;
    Impl::steppingWorld = &impl;
    impl.world.stepSimulation(fixedDeltaSeconds, 0, fixedDeltaSeconds);
    Impl::steppingWorld = nullptr;
    impl.stepping = false;
    impl.writeBack();
    ++stepCount_;
    impl.buildPairs();
    impl.dispatch();
}

std::optional<RaycastHit> PhysicsWorld::raycast(const Ray& ray, float maxDistance, int layerMask) {
    impl_->prepareQuery();
    float len2 = glm::dot(ray.direction, ray.direction);
    if (!(len2 > 0.0f)) return std::nullopt;
    glm::vec3 direction = ray.direction / std::sqrt(len2);
    float length = impl_->rayLength(ray.origin, direction, maxDistance);
    if (length <= 0.0f) return std::nullopt;
    RayCallback<Impl> callback(*impl_, layerMask, ray.origin, direction, length, nullptr);
    impl_->world.rayTest(toBt(ray.origin), toBt(ray.origin + direction * length), callback);
    if (!callback.found()) return std::nullopt;
    return callback.best();
}

void PhysicsWorld::raycastAll(const Ray& ray, float maxDistance, int layerMask,
                              std::vector<RaycastHit>& out) {
    out.clear();
    impl_->prepareQuery();
    float len2 = glm::dot(ray.direction, ray.direction);
    if (!(len2 > 0.0f)) return;
    glm::vec3 direction = ray.direction / std::sqrt(len2);
    float length = impl_->rayLength(ray.origin, direction, maxDistance);
    if (length <= 0.0f) return;
    RayCallback<Impl> callback(*impl_, layerMask, ray.origin, direction, length, &out);
    impl_->world.rayTest(toBt(ray.origin), toBt(ray.origin + direction * length), callback);
    std::sort(out.begin(), out.end(), [](const RaycastHit& a, const RaycastHit& b) {
        if (a.distance != b.distance) return a.distance < b.distance;
        return a.collider->instanceId() < b.collider->instanceId();
    });
}

std::vector<Collider*> PhysicsWorld::overlapSphere(const glm::vec3& center, float radius, int layerMask) {
    std::vector<Collider*> out;
    if (!(radius >= 0.0f)) return out;
    impl_->prepareQuery();
    btSphereShape sphere(std::max(radius, kMinExtent));
    btCollisionObject probe;
    probe.setCollisionShape(&sphere);
    probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), toBt(center)));

    struct Callback : btCollisionWorld::ContactResultCallback {
        Callback(const Impl& i, const btCollisionObject& p, unsigned m, std::vector<Collider*>& o)
            : impl(i), probe(p), mask(m), out(o) {}
        btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int index0,
                                 const btCollisionObjectWrapper* w1, int, int index1) override {
            if (cp.getDistance() > kTriggerMaxDistance) return 0;
            bool probeFirst = w0->getCollisionObject() == &probe;
            const PhysicsActor* actor = actorOf((probeFirst ? w1 : w0)->getCollisionObject());
            int slot = actor ? impl.slotOf(*actor, probeFirst ? index1 : index0) : -1;
            if (slot < 0) return 0;
            Collider* c = impl.slots[slot].collider;
            int layer = c->gameObject().layer;
            if (layer >= 0 && layer <= 31 && ((mask >> layer) & 1u)) out.push_back(c);
            return 0;
        }
        const Impl& impl;
        const btCollisionObject& probe;
        unsigned mask;
        std::vector<Collider*>& out;
    } callback(*impl_, probe, static_cast<unsigned>(layerMask), out);

    impl_->world.contactTest(&probe, callback);
    std::sort(out.begin(), out.end(),
              [](Collider* a, Collider* b) { return a->instanceId() < b->instanceId(); });
    out.erase(std::unique(out.begin(), out.end()), out.end());
    return out;
}

void PhysicsWorld::setGravity(const glm::vec3& gravity) {
    gravity_ = gravity;
    impl_->world.setGravity(toBt(gravity));
    for (auto& a : impl_->bodies) a->rigidbody->applySettings();
}

void PhysicsWorld::syncTransforms() {
    impl_->sync(false);
}

void PhysicsWorld::addCollider(Collider& collider) {
    if (collider.world_) return;
    Impl& impl = *impl_;
    int slot;
    if (!impl.freeSlots.empty()) {
        slot = impl.freeSlots.back();
        impl.freeSlots.pop_back();
    } else {
        slot = static_cast<int>(impl.slots.size());
        impl.slots.emplace_back();
    }
    impl.slots[slot].collider = &collider;
    impl.slots[slot].transform = &collider.transform();
    collider.world_ = this;
    collider.slot_ = slot;
    impl.markPending(slot);
}

void PhysicsWorld::removeCollider(Collider& collider) {
    if (collider.world_ != this) return;
    Impl& impl = *impl_;
    int slot = collider.slot_;
    impl.detach(slot);
    ColliderSlot& s = impl.slots[slot];
    s.shape.reset();
    s.collider = nullptr;
    ++s.generation;
    impl.freeSlots.push_back(slot);
    collider.world_ = nullptr;
    collider.slot_ = -1;
}

void PhysicsWorld::addBody(Rigidbody& rb) {
    if (rb.world_) return;
    Impl& impl = *impl_;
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
    impl.world.addRigidBody(b, btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
    actor->listIndex = static_cast<int>(impl.bodies.size());
    rb.world_ = this;
    rb.actor_ = actor.get();
    impl.bodies.push_back(std::move(actor));
    rb.applySettings();
    if (!rb.isKinematic_) {
        b->setLinearVelocity(toBt(rb.velocity_) * b->getLinearFactor());
        b->setAngularVelocity(toBt(rb.angularVelocity_) * b->getAngularFactor());
    }
    // Colliders below now belong to this body (or a nearer one); fit them in again.
    for (Collider* c : rb.gameObject().getComponentsInChildren<Collider>()) {
        if (c->world_ != this) continue;
        impl.detach(c->slot_);
        impl.markPending(c->slot_);
    }
}

void PhysicsWorld::removeBody(Rigidbody& rb) {
    if (rb.world_ != this) return;
    Impl& impl = *impl_;
    PhysicsActor* a = rb.actor_;
    // Its colliders stay registered: they become static or join a body further up.
    while (!a->childSlots.empty()) {
        int slot = a->childSlots.back();
        impl.detach(slot);
        impl.markPending(slot);
    }
    impl.world.removeRigidBody(a->body());
    rb.velocity_ = glm::vec3(0.0f);
    rb.angularVelocity_ = glm::vec3(0.0f);
    rb.world_ = nullptr;
    rb.actor_ = nullptr;
    int index = a->listIndex;
    if (index != static_cast<int>(impl.bodies.size()) - 1) {
        std::swap(impl.bodies[index], impl.bodies.back());
        impl.bodies[index]->listIndex = index;
    }
    impl.bodies.pop_back();
}
