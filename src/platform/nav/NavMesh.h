#pragma once
// NavMesh: the walkable surface of the board for navigation agents, one per engine. Walkable areas
// and obstacles are convex shapes on the board plane (y = height); building rasterises them into a
// grid of cells kept agentRadius clear of every obstacle and every edge of the walkable area.
// Needs: paths around obstacles with few corners; a destination that cannot be reached gives the
// way to the nearest point that can; queries after the build do not allocate once warm.
// How: A* over the cells with 8-neighbour moves (no cutting past a blocked corner), then the cell
// path is pulled straight wherever a line of sight over walkable cells allows. Cells are labelled
// by connected region at build time, so an unreachable goal is known before searching.

#include <cstdint>
#include <optional>
#include <vector>

#include <glm/glm.hpp>

#include "platform/core/Bounds.h"
#include "platform/core/EngineSystem.h"

struct NavMeshHit {
    glm::vec3 position{0.0f};  // on the surface
    float distance = 0.0f;     // from the point asked about
};

enum class NavMeshPathStatus {
    Complete,  // ends at the destination
    Partial,   // the destination cannot be reached: ends at the nearest point that can
    Invalid,   // no way anywhere: the start is off the surface or boxed in
};

struct NavMeshPath {
    NavMeshPathStatus status = NavMeshPathStatus::Invalid;
    // From the start to the end, on the surface (y = height); at least two when not Invalid.
    std::vector<glm::vec3> corners;
    float length() const;
};

class NavMesh : public EngineSystem {
public:
    // Settings read at build time.
    float cellSize = 0.25f;
    float agentRadius = 0.5f;
    float height = 0.0f;
    // How far off the surface a start point may be and still be pulled onto it.
    float startSnapDistance = 1.0f;

    // The navigation surface of the current engine. It outlives scene loads: a level clears it and
    // adds its own shapes.
    static NavMesh& current();

    void clear();
    // Board-plane shapes: glm::vec2 is (x, z). Polygons must be convex, in either winding.
    void addWalkableRect(const glm::vec2& min, const glm::vec2& max);
    void addWalkablePolygon(std::vector<glm::vec2> convexPolygon);
    // A world box (a collider's or renderer's bounds) seen from above.
    void addObstacle(const Bounds& worldBox);
    void addObstacleBox(const glm::vec2& center, const glm::vec2& halfSize, float yawDegrees);
    void addObstaclePolygon(std::vector<glm::vec2> convexPolygon);
    // Bakes the grid; a query after a change builds too.
    void build();

    // Nearest point of the surface within maxDistance of p.
    std::optional<NavMeshHit> findNearest(const glm::vec3& p, float maxDistance);
    // Plans from `from` to `to` into `out`, reusing its capacity; false when Invalid.
    bool findPath(const glm::vec3& from, const glm::vec3& to, NavMeshPath& out);
    // True when the straight segment crosses walkable cells only.
    bool lineOfSight(const glm::vec3& from, const glm::vec3& to);
    bool isWalkable(const glm::vec3& p);

    // The same queries on the current engine's surface.
    static std::optional<NavMeshHit> samplePosition(const glm::vec3& p, float maxDistance);
    static NavMeshPath calculatePath(const glm::vec3& from, const glm::vec3& to);
    static bool calculatePath(const glm::vec3& from, const glm::vec3& to, NavMeshPath& out);

    // The baked grid, for tools and tests.
    int gridWidth();
    int gridDepth();
    int walkableCellCount();

private:
    struct Polygon {
        std::vector<glm::vec2> points;  // counter-clockwise in (x, z)
        glm::vec2 lo{0.0f}, hi{0.0f};
    };

    void addPolygon(std::vector<Polygon>& list, std::vector<glm::vec2> points);
    void ensureBuilt() {
        if (dirty_) build();
    }
    bool walkableCell(int ix, int iz) const {
        return ix >= 0 && iz >= 0 && ix < nx_ && iz < nz_ && walkable_[std::size_t(iz) * nx_ + ix];
    }
    glm::vec2 cellCenter(int index) const;
    glm::vec2 clampToCell(int index, const glm::vec2& p) const;
    int cellAt(const glm::vec2& p) const;  // -1 off the grid
    int nearestWalkableCell(const glm::vec2& p, float maxDistance, int region) const;
    bool segmentClear(const glm::vec2& a, const glm::vec2& b) const;
    bool search(int start, int goal);
    void labelRegions();

    std::vector<Polygon> walkableAreas_;
    std::vector<Polygon> obstacles_;
    bool dirty_ = true;

    // The grid: cell (ix, iz) covers [origin + (ix, iz) * cell, origin + (ix + 1, iz + 1) * cell).
    float cell_ = 0.25f;
    glm::vec2 origin_{0.0f};
    int nx_ = 0, nz_ = 0;
    std::vector<std::uint8_t> walkable_;
    std::vector<int> region_;  // connected region of each walkable cell, -1 when blocked

    // A* scratch, sized at build time.
    std::vector<float> cost_;
    std::vector<int> parent_;
    std::vector<std::uint32_t> seen_, closed_;
    std::uint32_t stamp_ = 0;
    struct OpenEntry {
        float estimate;  // cost so far plus the heuristic
        int cell;
    };
    std::vector<OpenEntry> open_;
    std::vector<int> cellPath_;
};
