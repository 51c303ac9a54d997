#pragma once
// Mesh: triangles with per-vertex colours, shared by the renderer and by mesh contact volumes.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "platform/core/Bounds.h"

struct Mesh {
    std::string name;
    std::vector<glm::vec3> vertices;
    std::vector<glm::vec3> normals;  // one per vertex, or empty
    std::vector<glm::vec4> colors;   // one per vertex, or empty for the renderer's colour
    // Three per triangle; the front face is where cross(v1 - v0, v2 - v0) points (out of a solid).
    std::vector<std::uint32_t> indices;

    // Local-space box around every vertex.
    Bounds bounds() const {
        if (vertices.empty()) return {};
        glm::vec3 lo = vertices[0], hi = vertices[0];
        for (auto& v : vertices) {
            lo = glm::min(lo, v);
            hi = glm::max(hi, v);
        }
        return Bounds::fromMinMax(lo, hi);
    }
};

using MeshPtr = std::shared_ptr<const Mesh>;
