/*
 * Builds each primitive with a MeshBuilder of its own and hands over the finished mesh. Sizes pass
 * through as given, while segment and subdivision counts are first brought into range.
 */
#include "platform/render/MeshFactory.h"

#include <algorithm>
#include <array>
#include <vector>

#include "platform/render/MeshBuilder.h"

MeshPtr MeshFactory::box(const glm::vec3& size, const glm::vec4& color) {
    MeshBuilder b("box");
    b.box({0, 0, 0}, size, color);
    return b.finish();
}

MeshPtr MeshFactory::cylinder(float radius, float height, int segments, const glm::vec4& color) {
    MeshBuilder b("cylinder");
    b.prism(MeshBuilder::regularPolygon(std::max(segments, 3), radius), -0.5f * height, 0.5f * height, color);
    return b.finish();
}

MeshPtr MeshFactory::plane(float width, float depth, const glm::vec4& color) {
    MeshBuilder b("plane");
    float x = 0.5f * width, z = 0.5f * depth;
    std::array<glm::vec3, 4> quad{{{-x, 0, -z}, {x, 0, -z}, {x, 0, z}, {-x, 0, z}}};
    // The corners as listed wind towards -y; the point below the quad makes face() reverse them.
    b.face(quad, {0, -1, 0}, color);
    return b.finish();
}

MeshPtr MeshFactory::wedge(const glm::vec3& size, const glm::vec4& color) {
    MeshBuilder b("wedge");
    glm::vec3 h = size * 0.5f;
    // Section in the zy plane, extruded along x: local x -> z, local y -> x, local z -> y.
    b.setFrame({0, 0, 0}, {0, 0, 1}, {1, 0, 0}, {0, 1, 0});
    // Each pair is (z, y) in the mesh. For size (2, 1, 4) the corners are (-2, -0.5), (2, -0.5)
    // and (-2, 0.5), drawn out from x = -1 to 1.
    std::array<glm::vec2, 3> section{{{-h.z, -h.y}, {h.z, -h.y}, {-h.z, h.y}}};
    b.prism(section, -h.x, h.x, color);
    return b.finish();
}

MeshPtr MeshFactory::sphere(float radius, int subdivisions, const glm::vec4& color) {
    MeshBuilder b("sphere");
    // Each level has four times the faces of the one before, so the cap of 4 stops at 5120.
    b.sphere(radius, std::clamp(subdivisions, 0, 4), color);
    return b.finish();
}

MeshPtr MeshFactory::cone(float radius, float height, int segments, const glm::vec4& color) {
    MeshBuilder b("cone");
    auto ring = MeshBuilder::regularPolygon(std::max(segments, 3), radius);
    float y0 = -0.5f * height;
    glm::vec3 apex(0, 0.5f * height, 0);
    // A quarter of the way up the axis is clear of the base and of the sloping sides, so every
    // face can be turned away from it.
    glm::vec3 inside(0, y0 + 0.25f * height, 0);
    std::vector<glm::vec3> base;
    base.reserve(ring.size());
    for (auto& p : ring) base.push_back({p.x, y0, p.y});
    b.face(base, inside, color);
    for (std::size_t i = 0; i < base.size(); ++i) {
        std::array<glm::vec3, 3> side{base[i], base[(i + 1) % base.size()], apex};
        b.face(side, inside, color);
    }
    return b.finish();
}
