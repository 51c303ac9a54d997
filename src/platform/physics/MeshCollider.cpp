#include "platform/physics/MeshCollider.h"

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
    Shape s;
    if (sharedMesh && !sharedMesh->vertices.empty()) {
        s.kind = Shape::Kind::ConvexHull;
        s.mesh = sharedMesh;
    }
    return s;
}

void MeshCollider::takeMeshFromFilter() {
    if (sharedMesh) return;
    if (auto* filter = getComponent<MeshFilter>()) sharedMesh = filter->mesh;
}
