#include "platform/physics/BulletShapes.h"

#include <algorithm>

#include "platform/physics/BulletConvert.h"

using namespace BulletConvert;

namespace {

// Bullet pads hulls by their margin; keep it small so a mesh volume is close to the mesh.
constexpr float kHullMargin = 0.01f;
// Bullet's box margin sits inside the box; it must stay below the half size.
constexpr float kBoxMargin = 0.04f;

}  // namespace

std::unique_ptr<btCollisionShape> BulletShapes::make(const Collider::Shape& shape, const glm::vec3& scale) {
    switch (shape.kind) {
        case Collider::Shape::Kind::Box: {
            const glm::vec3 h = BulletShapes::boxHalfExtents(shape, scale);
            auto box = std::make_unique<btBoxShape>(toBt(h));
            box->setMargin(std::min(kBoxMargin, 0.5f * std::min({h.x, h.y, h.z})));
            return box;
        }
        case Collider::Shape::Kind::Sphere:
            return std::make_unique<btSphereShape>(BulletShapes::sphereRadius(shape, scale));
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
