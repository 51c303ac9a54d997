#pragma once
// Shared helpers of the navigation tests: how close a path comes to a convex shape on the board.

#include <algorithm>
#include <limits>
#include <vector>

#include <glm/glm.hpp>

namespace navtest {

inline float distanceToConvex(const std::vector<glm::vec2>& poly, const glm::vec2& p) {
    bool inside = true;
    float best = std::numeric_limits<float>::max();
    // Either winding: inside means on the same side of every edge.
    float sign = 0.0f;
    for (std::size_t i = 0; i < poly.size(); ++i) {
        glm::vec2 a = poly[i], b = poly[(i + 1) % poly.size()];
        glm::vec2 d = b - a;
        float side = d.x * (p.y - a.y) - d.y * (p.x - a.x);
        if (sign == 0.0f) sign = side;
        if (side * sign < 0.0f) inside = false;
        float t = std::clamp(glm::dot(p - a, d) / glm::dot(d, d), 0.0f, 1.0f);
        best = std::min(best, glm::distance(p, a + d * t));
    }
    return inside ? 0.0f : best;
}

inline std::vector<glm::vec2> rect(glm::vec2 lo, glm::vec2 hi) {
    return {lo, {hi.x, lo.y}, hi, {lo.x, hi.y}};
}

// Closest approach of a polyline (board points x, z taken from 3D corners) to a convex shape.
template <class Points>
float closestApproach(const Points& corners, const std::vector<glm::vec2>& poly) {
    float best = std::numeric_limits<float>::max();
    for (std::size_t i = 1; i < corners.size(); ++i) {
        glm::vec2 a(corners[i - 1].x, corners[i - 1].z), b(corners[i].x, corners[i].z);
        int steps = std::max(1, int(glm::distance(a, b) / 0.01f));
        for (int k = 0; k <= steps; ++k)
            best = std::min(best, distanceToConvex(poly, a + (b - a) * (float(k) / steps)));
    }
    return best;
}

}  // namespace navtest
