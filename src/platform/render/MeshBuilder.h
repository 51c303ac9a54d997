#pragma once
// MeshBuilder: makes a flat-shaded mesh out of convex parts (faces, prisms, boxes, wheels, spheres), each
// face wound away from a point inside its part, so the winding and the normals are right by construction
// whatever the part's placement. MeshFactory's shapes and the game's own models are made with it.

#include <span>
#include <vector>

#include <glm/glm.hpp>

#include "platform/render/Mesh.h"

class MeshBuilder {
public:
    // The corners of a regular polygon in the plane, the first at `startRadians`.
    static std::vector<glm::vec2> regularPolygon(int sides, float radius, float startRadians = 0.0f);

    explicit MeshBuilder(const char* name);

    // Where the next parts go: local x, y, z axes and origin in mesh space.
    void setFrame(const glm::vec3& origin, const glm::vec3& x, const glm::vec3& y, const glm::vec3& z);
    void resetFrame();

    // A convex planar polygon (local points), wound to face away from `inside`.
    void face(std::span<const glm::vec3> local, const glm::vec3& insideLocal, const glm::vec4& color);

    // A convex polygon of the local xz plane extruded from local y0 to y1.
    void prism(std::span<const glm::vec2> poly, float y0, float y1, const glm::vec4& color);

    void box(const glm::vec3& center, const glm::vec3& size, const glm::vec4& color);

    // Box given by its low and high corners.
    void slab(const glm::vec3& lo, const glm::vec3& hi, const glm::vec4& color);

    // Cylinder along the x axis (a wheel), centred on `center`, resting on a flat side `radius` below it.
    void wheel(const glm::vec3& center, float radius, float width, const glm::vec4& color);

    void sphere(float radius, int subdivisions, const glm::vec4& color);

    MeshPtr finish();

private:
    std::shared_ptr<Mesh> mesh_;
    glm::mat3 basis_{1.0f};
    glm::vec3 origin_{0.0f};
    std::vector<glm::vec3> pts_;
};
