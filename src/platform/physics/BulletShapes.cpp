#include "platform/physics/BulletShapes.h"

#include <algorithm>
#include <mutex>
#include <vector>

#include "platform/physics/BulletConvert.h"

using namespace BulletConvert;

namespace {

// Bullet pads hulls by their margin; keep it small so a mesh volume is close to the mesh.
constexpr float kHullMargin = 0.01f;
// Bullet's box margin sits inside the box; it must stay below the half size.
constexpr float kBoxMargin = 0.04f;

// Working out a hull is the costly part of making one. A mesh met again (a shared model, a level built
// again) takes the points worked out the first time. Keyed by the mesh and the scale; the cache holds
// the mesh, so its address is not reused while it is listed, and starts afresh when it is full.
struct HullPoints {
    MeshPtr mesh;
    glm::vec3 scale;
    std::vector<btVector3> points;
};
constexpr std::size_t kHullCacheSize = 256;

std::vector<btVector3> workOutHull(const Mesh& mesh, const glm::vec3& scale) {
    btConvexHullShape hull;
    for (const glm::vec3& v : mesh.vertices) hull.addPoint(toBt(v * scale), false);
    hull.recalcLocalAabb();
    hull.optimizeConvexHull();
    const btVector3* p = hull.getUnscaledPoints();
    return std::vector<btVector3>(p, p + hull.getNumPoints());
}

std::vector<btVector3> hullPoints(const MeshPtr& mesh, const glm::vec3& scale) {
    static std::mutex guard;
    static std::vector<HullPoints> cache;
    std::lock_guard<std::mutex> lock(guard);
    for (const HullPoints& h : cache) {
        if (h.mesh == mesh && h.scale == scale) return h.points;
    }
    if (cache.size() >= kHullCacheSize) cache.clear();
    cache.push_back({mesh, scale, workOutHull(*mesh, scale)});
    return cache.back().points;
}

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
            const std::vector<btVector3> points = hullPoints(shape.mesh, scale);
            auto hull = std::make_unique<btConvexHullShape>(points.front().m_floats, int(points.size()),
                                                            int(sizeof(btVector3)));
            hull->setMargin(kHullMargin);
            return hull;
        }
        case Collider::Shape::Kind::None:
            break;
    }
    return nullptr;
}
