/*
 * Answers point and overlap queries with the faces counted as inside, working out the corners from
 * center and extents on each call.
 */
#pragma once
// Bounds: an axis-aligned box in world space, given by centre and half-size.

#include <algorithm>

#include <glm/glm.hpp>

struct Bounds {
    glm::vec3 center{0.0f};
    glm::vec3 extents{0.0f};

    static Bounds fromMinMax(const glm::vec3& lo, const glm::vec3& hi) {
        // Expects lo <= hi on each axis: 2 and 6 give centre 4, half-size 2.
        return {(lo + hi) * 0.5f, (hi - lo) * 0.5f};
    }
    glm::vec3 min() const { return center - extents; }
    glm::vec3 max() const { return center + extents; }
    glm::vec3 size() const { return extents * 2.0f; }
    bool contains(const glm::vec3& p) const {
        glm::vec3 lo = min(), hi = max();
        return p.x >= lo.x && p.y >= lo.y && p.z >= lo.z && p.x <= hi.x && p.y <= hi.y && p.z <= hi.z;
    }
    glm::vec3 closestPoint(const glm::vec3& p) const { return glm::clamp(p, min(), max()); }
    bool intersects(const Bounds& o) const {
        glm::vec3 d = glm::abs(center - o.center);
        glm::vec3 e = extents + o.extents;
        return d.x <= e.x && d.y <= e.y && d.z <= e.z;
    }
    // A default box is a point at the origin, so growing it to (4, 0, 0) gives centre 2 and
    // half-size 2 on x, with the origin still inside.
    void encapsulate(const glm::vec3& p) { *this = fromMinMax(glm::min(min(), p), glm::max(max(), p)); }
};
