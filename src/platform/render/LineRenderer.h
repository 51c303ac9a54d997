#pragma once
// LineRenderer: a polyline drawn as a flat ribbon (the route line), with width and colour running
// from the start to the end of the line.

#include <algorithm>
#include <initializer_list>
#include <span>
#include <vector>

#include <glm/glm.hpp>

#include "platform/core/Bounds.h"
#include "platform/core/Component.h"
#include "platform/render/Mesh.h"

// Which way the ribbon faces: the camera, or its object's forward axis (a line lying flat on the
// ground when the object looks down or up).
enum class LineAlignment { View, TransformZ };

class LineRenderer : public Component {
public:
    float startWidth = 1.0f;
    float endWidth = 1.0f;
    float widthMultiplier = 1.0f;
    glm::vec4 startColor{1.0f};
    glm::vec4 endColor{1.0f};
    // False: positions are in the object's local space and move with it.
    bool useWorldSpace = true;
    // Extra vertices that round each bend; 0 gives mitred corners.
    int numCornerVertices = 0;
    LineAlignment alignment = LineAlignment::View;

    int positionCount() const { return static_cast<int>(positions_.size()); }
    // Keeps the first points; new ones start at the origin.
    void setPositionCount(int count);
    // Room for `count` positions, so that a line growing up to it makes no allocation.
    void reservePositions(int count) { positions_.reserve(static_cast<std::size_t>(std::max(count, 0))); }
    void setPosition(int index, const glm::vec3& position);
    glm::vec3 getPosition(int index) const;
    // Sets the count and every point at once.
    void setPositions(std::span<const glm::vec3> positions);
    void setPositions(std::initializer_list<glm::vec3> positions) {
        setPositions(std::span<const glm::vec3>(positions.begin(), positions.size()));
    }
    const std::vector<glm::vec3>& positions() const { return positions_; }

    // Point `index` in world space, whatever useWorldSpace says.
    glm::vec3 worldPosition(int index) const;
    // Width and colour at a share t (0..1) of the line's length.
    float widthAt(float t) const;
    glm::vec4 colorAt(float t) const;
    // Drawn this frame: enabled, on an active object, at least two points.
    bool isVisible() const;
    // World-space box around the points, grown by half the widest width.
    Bounds bounds() const;

    // The ribbon a renderer draws, in world space, for a camera at `viewPosition`: two vertices per
    // point (more at rounded bends), normals towards the camera (or along the object's forward),
    // triangles wound like every mesh. Reuses the capacity of `out`, so a renderer can keep one.
    void bakeMesh(Mesh& out, const glm::vec3& viewPosition) const;

private:
    std::vector<glm::vec3> positions_;
};
