/*
 * Decides whether two placed volumes overlap by picking the test for their kinds: centre distance
 * for two balls, nearest point for a box and a ball, separating axes for two boxes. The mixed test
 * takes the box first, so overlaps() swaps the two when needed. reach() gives the extents that
 * farApart() compares along the world axes.
 */
#include "platform/physics/OverlapVolume.h"

#include <cmath>

namespace {

bool ballsOverlap(const OverlapVolume& a, const OverlapVolume& b) {
    const glm::vec3 d = a.center - b.center;
    const float r = a.radius + b.radius;
    return glm::dot(d, d) <= r * r;
}

bool boxBallOverlap(const OverlapVolume& box, const OverlapVolume& ball) {
    // The transpose undoes the rotation, as the axes are orthonormal; in the box's frame the
    // nearest point is a plain clamp. A centre inside clamps to itself, giving distance 0.
    const glm::vec3 local = glm::transpose(box.axes) * (ball.center - box.center);
    const glm::vec3 nearest = glm::clamp(local, -box.half, box.half);
    const glm::vec3 d = local - nearest;
    return glm::dot(d, d) <= ball.radius * ball.radius;
}

// Separating axes of two boxes: the 3 + 3 face normals and the 9 edge cross products.
bool boxesOverlap(const OverlapVolume& a, const OverlapVolume& b) {
    // Keeps the cross-product axes of nearly parallel edges from reading as separating.
    constexpr float kParallel = 1e-6f;
    glm::mat3 r, absR;
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            // r[i][j] is the cosine between a's axis i and b's axis j, so everything below is
            // worked out in a's frame.
            r[i][j] = glm::dot(a.axes[i], b.axes[j]);
            absR[i][j] = std::abs(r[i][j]) + kParallel;
        }
    }
    const glm::vec3 dWorld = b.center - a.center;
    const glm::vec3 t(glm::dot(dWorld, a.axes[0]), glm::dot(dWorld, a.axes[1]), glm::dot(dWorld, a.axes[2]));
    const glm::vec3& ha = a.half;
    const glm::vec3& hb = b.half;
    for (int i = 0; i < 3; ++i) {
        const float rb = hb[0] * absR[i][0] + hb[1] * absR[i][1] + hb[2] * absR[i][2];
        if (std::abs(t[i]) > ha[i] + rb) return false;
    }
    for (int j = 0; j < 3; ++j) {
        const float ra = ha[0] * absR[0][j] + ha[1] * absR[1][j] + ha[2] * absR[2][j];
        if (std::abs(t[0] * r[0][j] + t[1] * r[1][j] + t[2] * r[2][j]) > ra + hb[j]) return false;
    }
    // The axis is a's i crossed with b's j. It is not normalised, but both sides of the comparison
    // scale alike. An edge adds nothing along its own cross product, hence two terms per box.
    for (int i = 0; i < 3; ++i) {
        const int i1 = (i + 1) % 3, i2 = (i + 2) % 3;
        for (int j = 0; j < 3; ++j) {
            const int j1 = (j + 1) % 3, j2 = (j + 2) % 3;
            const float ra = ha[i1] * absR[i2][j] + ha[i2] * absR[i1][j];
            const float rb = hb[j1] * absR[i][j2] + hb[j2] * absR[i][j1];
            if (std::abs(t[i2] * r[i1][j] - t[i1] * r[i2][j]) > ra + rb) return false;
        }
    }
    return true;
}

}  // namespace

bool OverlapVolume::overlaps(const OverlapVolume& other) const {
    if (box) return other.box ? boxesOverlap(*this, other) : boxBallOverlap(*this, other);
    return other.box ? boxBallOverlap(other, *this) : ballsOverlap(*this, other);
}

glm::vec3 OverlapVolume::reach() const {
    if (!box) return glm::vec3(radius);
    // A box with half extents (1, 1, 1) turned 45 degrees about z reaches about 1.414 in x and y,
    // and 1 in z.
    return glm::abs(axes[0]) * half.x + glm::abs(axes[1]) * half.y + glm::abs(axes[2]) * half.z;
}

bool OverlapVolume::farApart(const OverlapVolume& a, const glm::vec3& reachA, const OverlapVolume& b,
                             const glm::vec3& reachB, float slack) {
    const glm::vec3 gap = glm::abs(a.center - b.center) - reachA - reachB;
    return gap.x > slack || gap.y > slack || gap.z > slack;
}
