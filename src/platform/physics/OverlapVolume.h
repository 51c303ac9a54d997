#pragma once
// OverlapVolume: a box or a ball placed in the world, and whether two of them overlap, touching
// included. Trigger pairs of boxes and balls are decided with it, exactly, instead of by Bullet's
// contact points, which pad hulls by their margin.

#include <glm/glm.hpp>

struct OverlapVolume {
    bool box = false;
    glm::vec3 center{0.0f};
    glm::mat3 axes{1.0f};  // box: its rotation
    glm::vec3 half{0.0f};  // box: half extents
    float radius = 0.0f;   // ball

    bool overlaps(const OverlapVolume& other) const;
};
