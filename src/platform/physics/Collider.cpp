/*
 * Ties a contact volume to the physics world and works out its world-space box. Enabling registers
 * the collider; disabling, destroying or destruction takes it out, each guarded by world_, which
 * is set while registered. bounds() reads shape() and the world matrix afresh on every call.
 */
#include "platform/physics/Collider.h"

#include <algorithm>

#include "platform/core/Engine.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"

Collider::~Collider() {
    if (world_) world_->removeCollider(*this);
}

Bounds Collider::bounds() const {
    const Shape s = shape();
    const Transform& t = transform();
    const glm::mat4& m = t.localToWorldMatrix();
    switch (s.kind) {
        case Shape::Kind::Box: {
            // The centre lies inside the box, so starting from it never widens the result.
            Bounds b = Bounds::fromMinMax(glm::vec3(m * glm::vec4(s.center, 1.0f)),
                                          glm::vec3(m * glm::vec4(s.center, 1.0f)));
            for (int corner = 0; corner < 8; ++corner) {
                // Each bit of corner picks one axis's sign: 5 (binary 101) gives (+1, -1, +1).
                glm::vec3 sign((corner & 1) ? 1.0f : -1.0f, (corner & 2) ? 1.0f : -1.0f,
                               (corner & 4) ? 1.0f : -1.0f);
                b.encapsulate(glm::vec3(m * glm::vec4(s.center + sign * s.halfExtents, 1.0f)));
            }
            return b;
        }
        case Shape::Kind::Sphere: {
            glm::vec3 scale = glm::abs(t.lossyScale());
            // The largest axis scale counts, so the ball stays round: radius 0.5 at scale (1, -3,
            // 2) gives 1.5.
            float r = s.radius * std::max({scale.x, scale.y, scale.z});
            return {glm::vec3(m * glm::vec4(s.center, 1.0f)), glm::vec3(r)};
        }
        case Shape::Kind::ConvexHull: {
            if (!s.mesh || s.mesh->vertices.empty()) break;
            glm::vec3 first(m * glm::vec4(s.mesh->vertices.front(), 1.0f));
            glm::vec3 lo = first, hi = first;
            for (const glm::vec3& v : s.mesh->vertices) {
                glm::vec3 w(m * glm::vec4(v, 1.0f));
                lo = glm::min(lo, w);
                hi = glm::max(hi, w);
            }
            return Bounds::fromMinMax(lo, hi);
        }
        case Shape::Kind::None:
            break;
    }
    // No volume, or a hull without vertices, gives a box of no size at the object's position.
    return {t.position(), glm::vec3(0.0f)};
}

glm::vec3 Collider::closestPointOnBounds(const glm::vec3& point) const {
    return bounds().closestPoint(point);
}

Rigidbody* Collider::attachedRigidbody() const {
    return gameObject().getComponentInParent<Rigidbody>();
}

void Collider::onEnable() {
    if (!world_) Engine::current().system<PhysicsWorld>().addCollider(*this);
}

void Collider::onDisable() {
    if (world_) world_->removeCollider(*this);
}

void Collider::onDestroy() {
    if (world_) world_->removeCollider(*this);
}
