/*
 * Gives a mesh collider its shape: a box when the mesh is exactly the eight corners of one, else a
 * convex hull. The mesh comes from the object's MeshFilter on waking and again on enabling, unless
 * one is set already. shape() keeps its last answer together with the mesh it was made from, and
 * shapeEquals() compares against that while the mesh is still the same.
 */
#include "platform/physics/MeshCollider.h"

#include <optional>

#include "platform/log/Log.h"
#include "platform/render/MeshFilter.h"

void MeshCollider::awake() {
    takeMeshFromFilter();
}

void MeshCollider::onEnable() {
    takeMeshFromFilter();
    if (!convex)
        Log::warning("MeshCollider on '" + name() + "': only convex mesh colliders exist; using the hull");
    if (!sharedMesh)
        Log::warning("MeshCollider on '" + name() + "' has no mesh; it touches nothing until one is set");
    Collider::onEnable();
}

Collider::Shape MeshCollider::shape() const {
    if (sharedMesh && sharedMesh == shapedMesh_) return shaped_;
    Shape s;
    // No mesh, or one without vertices, gives a default Shape and leaves the kept answer as it
    // was.
    if (!sharedMesh || sharedMesh->vertices.empty()) return s;
    if (auto box = squareBox(*sharedMesh)) {
        s = *box;
    } else {
        s.kind = Shape::Kind::ConvexHull;
        s.mesh = sharedMesh;
    }
    shapedMesh_ = sharedMesh;
    shaped_ = s;
    return s;
}

bool MeshCollider::shapeEquals(const Shape& other) const {
    // The shape of the mesh last asked about, without copying it (and its mesh pointer).
    if (sharedMesh && sharedMesh == shapedMesh_) return shaped_ == other;
    return shape() == other;
}

std::optional<Collider::Shape> MeshCollider::squareBox(const Mesh& mesh) {
    if (mesh.vertices.size() != 8) return std::nullopt;
    glm::vec3 lo = mesh.vertices.front(), hi = lo;
    for (const glm::vec3& v : mesh.vertices) {
        lo = glm::min(lo, v);
        hi = glm::max(hi, v);
    }
    if (glm::any(glm::lessThanEqual(hi - lo, glm::vec3(0.0f)))) return std::nullopt;
    unsigned corners = 0;
    for (const glm::vec3& v : mesh.vertices) {
        unsigned corner = 0;
        for (int k = 0; k < 3; ++k) {
            // Exact comparison works because lo and hi are copied from the vertices themselves.
            if (v[k] == hi[k]) {
                corner |= 1u << k;
            } else if (v[k] != lo[k]) {
                return std::nullopt;
            }
        }
        corners |= 1u << corner;
    }
    // Eight vertices can still repeat a corner; 0xff means each corner number 0..7 came up.
    if (corners != 0xffu) return std::nullopt;
    Shape s;
    s.kind = Shape::Kind::Box;
    s.center = (lo + hi) * 0.5f;
    s.halfExtents = (hi - lo) * 0.5f;
    return s;
}

void MeshCollider::takeMeshFromFilter() {
    if (sharedMesh) return;
    if (auto* filter = getComponent<MeshFilter>()) sharedMesh = filter->mesh;
}
