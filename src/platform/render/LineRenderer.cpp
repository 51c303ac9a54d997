/*
 * Stores a line's points and turns them into a flat ribbon of triangles. bakeMesh places pairs of
 * vertices on either side of each point, then joins neighbouring pairs with quads; width and
 * colour come from widthAt and colorAt at the share of the length covered so far. Points pass
 * through worldPosition, so bounds and the mesh are in world space whichever space the points are
 * stored in. The point count must be set before single points are.
 */
#include "platform/render/LineRenderer.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/core/GameObject.h"
#include "platform/log/Log.h"

namespace {

glm::vec3 safeNormalize(const glm::vec3& v, const glm::vec3& fallback) {
    float len = glm::length(v);
    return len > 1e-6f ? v / len : fallback;
}

// A unit vector across the ribbon: perpendicular to the tangent and to the facing axis.
glm::vec3 sideVector(const glm::vec3& tangent, const glm::vec3& facing) {
    // The cross product vanishes when the ribbon runs along the facing axis; world up is tried
    // next, then world x in case the ribbon is vertical too.
    glm::vec3 s = glm::cross(tangent, facing);
    if (glm::length(s) < 1e-6f) s = glm::cross(tangent, glm::vec3(0, 1, 0));
    if (glm::length(s) < 1e-6f) s = glm::cross(tangent, glm::vec3(1, 0, 0));
    return glm::normalize(s);
}

}  // namespace

void LineRenderer::setPositionCount(int count) {
    if (count < 0) {
        Log::error("LineRenderer.setPositionCount(" + std::to_string(count) + ") on " + name() +
                   ": the count cannot be negative; using 0");
        count = 0;
    }
    // Growing keeps the existing points and puts new ones at the origin; shrinking drops the tail.
    positions_.resize(static_cast<std::size_t>(count), glm::vec3(0.0f));
}

void LineRenderer::setPosition(int index, const glm::vec3& position) {
    if (index < 0 || index >= positionCount()) {
        Log::error("LineRenderer.setPosition(" + std::to_string(index) + ") on " + name() +
                   " is out of range (" + std::to_string(positionCount()) +
                   " positions); call setPositionCount first");
        return;
    }
    positions_[static_cast<std::size_t>(index)] = position;
}

glm::vec3 LineRenderer::getPosition(int index) const {
    if (index < 0 || index >= positionCount()) {
        Log::error("LineRenderer.getPosition(" + std::to_string(index) + ") on " + name() +
                   " is out of range (" + std::to_string(positionCount()) + " positions)");
        return glm::vec3(0.0f);
    }
    return positions_[static_cast<std::size_t>(index)];
}

void LineRenderer::setPositions(std::span<const glm::vec3> positions) {
    positions_.assign(positions.begin(), positions.end());
}

glm::vec3 LineRenderer::worldPosition(int index) const {
    glm::vec3 p = getPosition(index);
    return useWorldSpace ? p : transform().transformPoint(p);
}

float LineRenderer::widthAt(float t) const {
    t = std::clamp(t, 0.0f, 1.0f);
    return (startWidth + (endWidth - startWidth) * t) * widthMultiplier;
}

glm::vec4 LineRenderer::colorAt(float t) const {
    t = std::clamp(t, 0.0f, 1.0f);
    return startColor + (endColor - startColor) * t;
}

bool LineRenderer::isVisible() const {
    return isActiveAndEnabled() && positions_.size() >= 2;
}

Bounds LineRenderer::bounds() const {
    if (positions_.empty()) return {transform().position(), glm::vec3(0.0f)};
    glm::vec3 lo = worldPosition(0), hi = lo;
    for (int i = 1; i < positionCount(); ++i) {
        glm::vec3 p = worldPosition(i);
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
    }
    // Width runs linearly between the ends, so the larger end is the greatest set width; half of
    // it lies on each side of the line.
    float grow = 0.5f * std::max(std::abs(widthAt(0.0f)), std::abs(widthAt(1.0f)));
    return Bounds::fromMinMax(lo - glm::vec3(grow), hi + glm::vec3(grow));
}

void LineRenderer::bakeMesh(Mesh& out, const glm::vec3& viewPosition) const {
    out.vertices.clear();
    out.normals.clear();
    out.colors.clear();
    out.indices.clear();
    const int n = positionCount();
    if (n < 2) return;

    float total = 0.0f;
    for (int i = 1; i < n; ++i) total += glm::distance(worldPosition(i), worldPosition(i - 1));
    const glm::vec3 axis = transform().forward();
    const glm::vec3 fallbackTangent = transform().right();

    auto facingAt = [&](const glm::vec3& p) {
        return alignment == LineAlignment::View ? safeNormalize(viewPosition - p, -axis) : axis;
    };
    auto emitPair = [&](const glm::vec3& p, const glm::vec3& side, float halfWidth, const glm::vec3& normal,
                        const glm::vec4& color) {
        out.vertices.push_back(p + side * halfWidth);
        out.vertices.push_back(p - side * halfWidth);
        for (int k = 0; k < 2; ++k) {
            out.normals.push_back(normal);
            out.colors.push_back(color);
        }
    };

    float travelled = 0.0f;
    glm::vec3 prevDir = fallbackTangent;
    for (int i = 0; i < n; ++i) {
        glm::vec3 p = worldPosition(i);
        if (i > 0) travelled += glm::distance(p, worldPosition(i - 1));
        // Share by distance, not by index: segments of 1 and 3 units give 0, 0.25 and 1. A line
        // without length uses the index so as not to divide by zero.
        float t = total > 1e-6f ? travelled / total : float(i) / float(n - 1);
        float half = 0.5f * widthAt(t);
        glm::vec4 color = colorAt(t);
        glm::vec3 facing = facingAt(p);

        glm::vec3 dirIn = i > 0 ? safeNormalize(p - worldPosition(i - 1), prevDir) : glm::vec3(0.0f);
        // The last point has no outgoing segment and reuses its incoming direction.
        glm::vec3 dirOut = i + 1 < n ? safeNormalize(worldPosition(i + 1) - p, dirIn) : dirIn;
        if (i == 0) dirIn = dirOut;
        prevDir = dirOut;
        glm::vec3 sideIn = sideVector(dirIn, facing);
        glm::vec3 sideOut = sideVector(dirOut, facing);

        // 0.9999 is the cosine of about 0.8 degrees; flatter joints need no corner.
        bool bend = i > 0 && i + 1 < n && glm::dot(sideIn, sideOut) < 0.9999f;
        if (bend && numCornerVertices > 0) {
            // Fan the side vector from the incoming segment's to the outgoing one's.
            const int steps = numCornerVertices + 1;
            // Both ends are included: 2 corner vertices give 3 steps and 4 pairs, all around the
            // same point.
            for (int k = 0; k <= steps; ++k) {
                float u = float(k) / float(steps);
                // Between opposite sides the blend passes through zero, where the outgoing side is
                // used instead.
                glm::vec3 side = safeNormalize(sideIn + (sideOut - sideIn) * u, sideOut);
                emitPair(p, side, half, facing, color);
            }
        } else {
            glm::vec3 side = safeNormalize(sideIn + sideOut, sideOut);
            // Mitre: keep the ribbon's width across both segments, up to twice the width at sharp bends.
            float scale = 1.0f / std::max(glm::dot(side, sideIn), 0.5f);
            emitPair(p, side, half * scale, facing, color);
        }
    }

    // Quads between consecutive pairs; vertices alternate left, right.
    const auto pairs = static_cast<std::uint32_t>(out.vertices.size() / 2);
    for (std::uint32_t k = 0; k + 1 < pairs; ++k) {
        std::uint32_t l0 = 2 * k, r0 = l0 + 1, l1 = l0 + 2, r1 = l0 + 3;
        // The two triangles share the edge from l1 to r0 and wind the same way; the first quad is
        // 0, 2, 1 and 1, 2, 3.
        out.indices.insert(out.indices.end(), {l0, l1, r0, r0, l1, r1});
    }
}
