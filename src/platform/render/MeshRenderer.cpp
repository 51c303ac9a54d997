/*
 * Takes the mesh from the object's MeshFilter and works out from it whether there is something to
 * draw and which world-space box it fills.
 */
#include "platform/render/MeshRenderer.h"

#include <algorithm>

#include "platform/core/GameObject.h"

MeshFilter* MeshRenderer::filter() const {
    // Only a successful lookup is kept, so a filter added later is still found.
    if (!filter_) filter_ = getComponent<MeshFilter>();
    return filter_.get();
}

MeshPtr MeshRenderer::mesh() const {
    MeshFilter* f = filter();
    return f ? f->mesh : nullptr;
}

bool MeshRenderer::isVisible() const {
    return isActiveAndEnabled() && mesh() != nullptr;
}

Bounds MeshRenderer::bounds() const {
    const Transform& t = transform();
    MeshPtr m = mesh();
    // Nothing to enclose: the box shrinks to the object's position.
    if (!m || m->vertices.empty()) return {t.position(), glm::vec3(0.0f)};
    Bounds local = m->bounds();
    const glm::mat4& world = t.localToWorldMatrix();
    // A box under rotation: the world extents are the local ones through the absolute matrix.
    glm::mat3 linear(world);
    glm::mat3 absolute;
    for (int c = 0; c < 3; ++c) absolute[c] = glm::abs(linear[c]);
    glm::vec3 center = glm::vec3(world * glm::vec4(local.center, 1.0f));
    return {center, absolute * local.extents};
}
