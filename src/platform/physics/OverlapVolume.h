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
    // The same volume in the same place, field for field.
    bool operator==(const OverlapVolume&) const = default;
    // Half the size of the box along the world axes that holds the volume.
    glm::vec3 reach() const;
    // The boxes along the world axes around the two volumes lie more than `slack` apart on some
    // axis: then the volumes cannot overlap. A cheap test before overlaps(); the slack keeps the
    // rounding of either test from parting volumes that touch.
    static bool farApart(const OverlapVolume& a, const glm::vec3& reachA, const OverlapVolume& b,
                         const glm::vec3& reachB, float slack);
};
