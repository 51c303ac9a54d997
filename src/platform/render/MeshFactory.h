#pragma once
// MeshFactory: the engine's procedural primitives (box, cylinder, plane, wedge, sphere, cone), flat
// shaded with a colour and a normal on every vertex. The game's own models are made elsewhere with
// MeshBuilder.
// Conventions of every mesh made here: three indices per triangle; the winding is such that
// cross(v1 - v0, v2 - v0) points along the vertex normals, i.e. out of the solid; primitives are
// centred on the origin; models stand on y = 0 and face +z.

#include <glm/glm.hpp>

#include "platform/render/Mesh.h"

class MeshFactory {
public:
    static constexpr glm::vec4 kWhite{1.0f, 1.0f, 1.0f, 1.0f};

    // Axis-aligned box of the given full size.
    static MeshPtr box(const glm::vec3& size, const glm::vec4& color = kWhite);
    // Prism around the y axis, `segments` sides (at least 3).
    static MeshPtr cylinder(float radius, float height, int segments = 12, const glm::vec4& color = kWhite);
    // One-sided quad in the xz plane, facing +y (the ground).
    static MeshPtr plane(float width, float depth, const glm::vec4& color = kWhite);
    // Ramp: full height at -z, sloping down to the floor at +z.
    static MeshPtr wedge(const glm::vec3& size, const glm::vec4& color = kWhite);
    // Subdivided icosahedron: 20 * 4^subdivisions faces (subdivisions 0..4).
    static MeshPtr sphere(float radius, int subdivisions = 1, const glm::vec4& color = kWhite);
    // Base disc at y = -height / 2, tip at +height / 2.
    static MeshPtr cone(float radius, float height, int segments = 12, const glm::vec4& color = kWhite);
};
