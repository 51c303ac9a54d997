/*
 * Answers ray casts and ball overlap tests against the Bullet world. A ray is first normalised and
 * cut to a finite segment, then given to Bullet with a RayCallback. While Bullet asks which
 * objects to test, the callback tests boxes and balls itself with closed formulas, and lets Bullet
 * go on only for hulls; both ways end in offer(), which keeps the nearest hit or collects them
 * all. The overlap test instead gathers contact points with a temporary ball and reduces them to
 * one entry per collider.
 */
#include "platform/physics/PhysicsQueries.h"

#include <algorithm>
#include <cmath>

#include "platform/physics/ActorRegistry.h"
#include "platform/physics/BulletConvert.h"
#include "platform/physics/BulletShapes.h"
#include "platform/physics/Collider.h"
#include "platform/physics/ContactFinder.h"
#include "platform/physics/PhysicsActor.h"

using namespace BulletConvert;

namespace {

// A ray with no limit ends this far past the far side of the world's bounds.
constexpr float kRayPastBounds = 1.0f;

// A collider on a layer outside 0..31 is not found by any mask, not even one with all bits set.
// The range test must come before the shift, which is undefined for such layers.
bool onMask(unsigned mask, const Collider& collider) {
    const int layer = collider.gameObject().layer;
    return layer >= 0 && layer <= 31 && ((mask >> layer) & 1u);
}

// Where a ray from o along unit d first enters a box (pose, half extents), within length; a ray
// that starts inside does not hit it.
bool rayBox(const glm::vec3& o, const glm::vec3& d, float length, const btTransform& pose,
            const glm::vec3& half, float& distance, glm::vec3& normal) {
    // The ray is turned into the box's frame, where the faces lie square to the axes. A rotation
    // keeps lengths, so the t values found there are world distances.
    glm::quat rotation = toGlm(pose.getRotation());
    glm::quat inverse = glm::inverse(rotation);
    glm::vec3 lo = inverse * (o - toGlm(pose.getOrigin()));
    glm::vec3 ld = inverse * d;
    float tEnter = -1e30f, tExit = 1e30f;
    int enterAxis = -1;
    float enterSign = 0.0f;
    for (int axis = 0; axis < 3; ++axis) {
        // The ray runs along this pair of faces: it either lies between them for its whole length
        // or misses the box. Dividing by such a small number would be useless.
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
        // The ray is inside the box only once it has passed the entry face on each axis, so the
        // latest entry counts. From x = -3 along +x with half extent 1, t1 is 2 and t2 is 4: the
        // hit is at 2 with normal -x.
        if (t1 > tEnter) {
            tEnter = t1;
            enterAxis = axis;
            enterSign = sign;
        }
        tExit = std::min(tExit, t2);
    }
    // A negative tEnter means the ray starts inside or the box lies behind it; tEnter past tExit
    // means it leaves one pair of faces before entering another.
    if (enterAxis < 0 || tEnter < 0.0f || tEnter > tExit || tEnter > length) return false;
    glm::vec3 n(0.0f);
    n[enterAxis] = enterSign;
    distance = tEnter;
    normal = rotation * n;
    return true;
}

bool raySphere(const glm::vec3& o, const glm::vec3& d, float length, const glm::vec3& center, float radius,
               float& distance, glm::vec3& normal) {
    // With d of length 1, the distance t solves t*t + 2*b*t + c = 0, and the smaller root is the
    // entry. Starting 5 from the centre of a ball of radius 1 and aiming at it: b = -5, c = 24,
    // disc = 1, t = 4.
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

// Keeps the nearest hit that passes the layer mask, or every hit.
class RayCallback : public btCollisionWorld::RayResultCallback {
public:
    RayCallback(const ActorRegistry& actors, int mask, glm::vec3 origin, glm::vec3 direction, float length,
                std::vector<RaycastHit>* all)
        : actors_(actors),
          mask_(static_cast<unsigned>(mask)),
          origin_(origin),
          direction_(direction),
          length_(length),
          all_(all) {}

    bool found() const { return found_; }
    const RaycastHit& best() const { return best_; }

    // Bullet asks this before it tests an object's shape. Boxes and balls are settled during the
    // question itself, and the answer is true only if a hull is left for Bullet.
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        const PhysicsActor* actor = PhysicsActor::of(object);
        if (!actor) return false;
        if (!actor->rigidbody) return testExactly(actor->staticSlot, object->getWorldTransform());
        bool needsBullet = false;
        for (int slot : actor->childSlots) {
            const ColliderSlot& s = actors_.slot(slot);
            // testExactly() stands first so that it runs for each child; the other way round, the
            // first hull would short-circuit the || and the boxes and balls after it would be
            // skipped.
            needsBullet = testExactly(slot, object->getWorldTransform() * s.relPose) || needsBullet;
        }
        return needsBullet;
    }

    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
        const PhysicsActor* actor = PhysicsActor::of(r.m_collisionObject);
        // For a compound shape Bullet puts the child's index into m_triangleIndex; a shape used
        // directly may come without this info, hence -1.
        const int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        const int slot = actor ? actors_.slotOf(*actor, child) : -1;
        // Boxes and balls of a body with a hull come here too: they were tested already.
        if (slot < 0 || actors_.slot(slot).built.kind != Collider::Shape::Kind::ConvexHull)
            return m_closestHitFraction;
        if (!onMask(mask_, *actors_.slot(slot).collider)) return m_closestHitFraction;
        btVector3 n = normalInWorldSpace
                          ? r.m_hitNormalLocal
                          : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        // Bullet gives hits as a fraction of the segment: 0.25 of a length of 40 is a distance of
        // 10.
        offer(slot, r.m_hitFraction * length_, glm::normalize(toGlm(n)));
        // Lowering the fraction lets Bullet drop hulls behind the best hit, which may be a box or
        // ball found earlier. When collecting all hits it must stay as it is, or farther hulls
        // would be lost.
        if (!all_ && found_) m_closestHitFraction = std::min(m_closestHitFraction, best_.distance / length_);
        return m_closestHitFraction;
    }

private:
    // True when Bullet must test the collider (a hull).
    bool testExactly(int slot, const btTransform& pose) const {
        const ColliderSlot& s = actors_.slot(slot);
        if (s.built.kind == Collider::Shape::Kind::ConvexHull) return true;
        if (!onMask(mask_, *s.collider)) return false;
        float distance;
        glm::vec3 normal;
        bool hit = false;
        if (s.built.kind == Collider::Shape::Kind::Box) {
            hit = rayBox(origin_, direction_, length_, pose,
                         BulletShapes::boxHalfExtents(s.built, s.builtScale), distance, normal);
        } else if (s.built.kind == Collider::Shape::Kind::Sphere) {
            hit = raySphere(origin_, direction_, length_, toGlm(pose.getOrigin()),
                            BulletShapes::sphereRadius(s.built, s.builtScale), distance, normal);
        }
        if (hit) offer(slot, distance, normal);
        return false;
    }

    void offer(int slot, float distance, const glm::vec3& normal) const {
        // At equal distance the hit offered first stays.
        if (!all_ && found_ && distance >= best_.distance) return;
        const ColliderSlot& s = actors_.slot(slot);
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

    const ActorRegistry& actors_;
    unsigned mask_;
    glm::vec3 origin_, direction_;
    float length_;
    std::vector<RaycastHit>* all_;
    // Mutable because hits are already recorded in needsCollision(), which Bullet declares const.
    mutable RaycastHit best_;
    mutable bool found_ = false;
};

}  // namespace

float PhysicsQueries::rayLength(const glm::vec3& origin, const glm::vec3& direction,
                                float maxDistance) const {
    // Written as a negation so that NaN ends here too, along with zero and negative distances.
    if (!(maxDistance > 0.0f)) return 0.0f;
    // Bullet casts segments: end an unlimited ray where it leaves the world's bounds, which also
    // keeps the hit distance precise.
    btVector3 lo, hi;
    world_.getBroadphase()->getBroadphaseAabb(lo, hi);
    // Clips the ray to the bounds one axis at a time. With bounds -10..10 and an unlimited ray
    // from x = -15 along +x, tNear is 5 and tFar is 25, so the length becomes 26. Length 0 means
    // the ray misses the bounds, and segment() then reports that there is nothing to cast.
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

bool PhysicsQueries::segment(const Ray& ray, float maxDistance, glm::vec3& direction, float& length) const {
    const float len2 = glm::dot(ray.direction, ray.direction);
    // A zero or NaN direction has no unit vector, so the cast finds nothing. Unit length matters
    // later: the exact tests and the hit points take t as a distance.
    if (!(len2 > 0.0f)) return false;
    direction = ray.direction / std::sqrt(len2);
    length = rayLength(ray.origin, direction, maxDistance);
    return length > 0.0f;
}

std::optional<RaycastHit> PhysicsQueries::raycast(const Ray& ray, float maxDistance, int layerMask) const {
    glm::vec3 direction;
    float length;
    if (!segment(ray, maxDistance, direction, length)) return std::nullopt;
    RayCallback callback(actors_, layerMask, ray.origin, direction, length, nullptr);
    world_.rayTest(toBt(ray.origin), toBt(ray.origin + direction * length), callback);
    if (!callback.found()) return std::nullopt;
    return callback.best();
}

void PhysicsQueries::raycastAll(const Ray& ray, float maxDistance, int layerMask,
                                std::vector<RaycastHit>& out) const {
    // Cleared before the early return, so a ray that cannot be cast leaves an empty list rather
    // than old hits.
    out.clear();
    glm::vec3 direction;
    float length;
    if (!segment(ray, maxDistance, direction, length)) return;
    RayCallback callback(actors_, layerMask, ray.origin, direction, length, &out);
    world_.rayTest(toBt(ray.origin), toBt(ray.origin + direction * length), callback);
    // Hits arrive in the order the objects were visited, not by distance. The instance id settles
    // ties, so equal distances come out in a fixed order.
    std::sort(out.begin(), out.end(), [](const RaycastHit& a, const RaycastHit& b) {
        if (a.distance != b.distance) return a.distance < b.distance;
        return a.collider->instanceId() < b.collider->instanceId();
    });
}

std::vector<Collider*> PhysicsQueries::overlapSphere(const glm::vec3& center, float radius,
                                                     int layerMask) const {
    std::vector<Collider*> out;
    btSphereShape sphere(BulletShapes::probeRadius(radius));
    btCollisionObject probe;
    probe.setCollisionShape(&sphere);
    probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), toBt(center)));

    struct Callback : btCollisionWorld::ContactResultCallback {
        Callback(const ActorRegistry& a, const btCollisionObject& p, unsigned m, std::vector<Collider*>& o)
            : actors(a), probe(p), mask(m), out(o) {}
        btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int index0,
                                 const btCollisionObjectWrapper* w1, int, int index1) override {
            // Bullet also reports points where the surfaces are still apart, with a positive
            // distance; those beyond the trigger limit do not count as touching.
            if (cp.getDistance() > ContactFinder::kTriggerMaxDistance) return 0;
            // The probe may come as either of the two objects, so the collider and its child index
            // are taken from the other side.
            const bool probeFirst = w0->getCollisionObject() == &probe;
            const PhysicsActor* actor = PhysicsActor::of((probeFirst ? w1 : w0)->getCollisionObject());
            const int slot = actor ? actors.slotOf(*actor, probeFirst ? index1 : index0) : -1;
            if (slot < 0) return 0;
            Collider* c = actors.slot(slot).collider;
            if (onMask(mask, *c)) out.push_back(c);
            return 0;
        }
        const ActorRegistry& actors;
        const btCollisionObject& probe;
        unsigned mask;
        std::vector<Collider*>& out;
    } callback(actors_, probe, static_cast<unsigned>(layerMask), out);

    world_.contactTest(&probe, callback);
    // A collider is pushed once per contact point. Sorting by id puts its repeats side by side,
    // which std::unique needs, and also gives the order of the result.
    std::sort(out.begin(), out.end(),
              [](Collider* a, Collider* b) { return a->instanceId() < b->instanceId(); });
    out.erase(std::unique(out.begin(), out.end()), out.end());
    return out;
}
