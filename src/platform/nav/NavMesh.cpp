/*
 * Turns flat walkable areas and obstacles into a grid of cells and finds walking paths over it.
 * Edits store polygons and raise dirty_; the public queries call ensureBuilt() first, and build()
 * lays out the grid, marks the cells with room for the agent and numbers the connected regions.
 * findPath() uses the regions to pick a goal that can be reached, runs search() over the cells and
 * straightens the result with segmentClear(). The search arrays belong to the mesh and are reused,
 * so searches on one mesh must not overlap. Inside, a vec2 holds world x and z, and height returns
 * only in results.
 */
#include "platform/nav/NavMesh.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "platform/core/Engine.h"
#include "platform/log/Log.h"

namespace {

constexpr float kSqrt2 = 1.41421356f;
// Beyond this many cells the grid is coarsened: planning time and memory stay bounded.
constexpr long long kMaxCells = 4'000'000;

glm::vec2 flat(const glm::vec3& p) {
    return {p.x, p.z};
}

// Positive when b lies counter-clockwise of a, zero when they are parallel.
float cross2(const glm::vec2& a, const glm::vec2& b) {
    return a.x * b.y - a.y * b.x;
}

// Signed distance to the edges' lines of a convex counter-clockwise polygon: >= 0 inside, where it
// is the distance to the boundary.
float insideClearance(const std::vector<glm::vec2>& poly, const glm::vec2& p) {
    float best = std::numeric_limits<float>::max();
    for (std::size_t i = 0; i < poly.size(); ++i) {
        glm::vec2 a = poly[i], b = poly[(i + 1) % poly.size()];
        glm::vec2 d = b - a;
        float len = glm::length(d);
        // Repeated points make an edge with no direction; dividing by its length would spoil the
        // minimum.
        if (len < 1e-9f) continue;
        // For a square from 0 to 10, the point (3, 5) gives 3 and (-2, 5) gives -2. One negative
        // edge is enough to put the point outside.
        best = std::min(best, cross2(d, p - a) / len);
    }
    return best;
}

// Zero inside. Outside it measures to the edges themselves, since insideClearance() falls short
// near corners: for a square from 0 to 10 and the point (13, 14) that gives -4, while the true
// distance to the corner is 5.
float distanceToPolygon(const std::vector<glm::vec2>& poly, const glm::vec2& p) {
    if (insideClearance(poly, p) >= 0.0f) return 0.0f;
    float best = std::numeric_limits<float>::max();
    for (std::size_t i = 0; i < poly.size(); ++i) {
        glm::vec2 a = poly[i], b = poly[(i + 1) % poly.size()];
        glm::vec2 d = b - a;
        // t is the nearest place along the edge, held between its two ends; an edge of no length
        // uses its first point.
        float t = glm::dot(d, d) > 0.0f ? std::clamp(glm::dot(p - a, d) / glm::dot(d, d), 0.0f, 1.0f) : 0.0f;
        best = std::min(best, glm::distance(p, a + d * t));
    }
    return best;
}

// Length in cells of the shortest way over an open grid with diagonal steps. For 3 by 1 it is 4 +
// (1.414 - 2) * 1 = 3.414: two straight steps and one diagonal.
float octile(int dx, int dz) {
    dx = std::abs(dx);
    dz = std::abs(dz);
    return float(dx + dz) + (kSqrt2 - 2.0f) * float(std::min(dx, dz));
}

}  // namespace

float NavMeshPath::length() const {
    float total = 0.0f;
    for (std::size_t i = 1; i < corners.size(); ++i) total += glm::distance(corners[i - 1], corners[i]);
    return total;
}

NavMesh& NavMesh::current() {
    return Engine::current().system<NavMesh>();
}

// The grid itself stays as it was until the next build().
void NavMesh::clear() {
    walkableAreas_.clear();
    obstacles_.clear();
    dirty_ = true;
}

// All areas and obstacles come through here, so stored polygons are finite, have an area and run
// counter-clockwise, as insideClearance() needs. The points must also be convex and in order round
// the edge, which the caller has to ensure. A refused polygon leaves the list and dirty_
// untouched.
void NavMesh::addPolygon(std::vector<Polygon>& list, std::vector<glm::vec2> points) {
    for (const auto& p : points) {
        // Tested before the area, because a not-a-number area would pass the comparison with the
        // limit below.
        if (!std::isfinite(p.x) || !std::isfinite(p.y)) {
            Log::error("NavMesh: a polygon with a point that is not a finite number was ignored");
            return;
        }
    }
    if (points.size() < 3) {
        Log::error("NavMesh: a polygon needs at least 3 points, got " + std::to_string(points.size()) +
                   "; ignored");
        return;
    }
    // The sum of cross products is twice the signed area: 2 for a unit square listed
    // counter-clockwise, -2 for the same square clockwise.
    float area = 0.0f;
    for (std::size_t i = 0; i < points.size(); ++i)
        area += cross2(points[i], points[(i + 1) % points.size()]);
    if (std::abs(area) < 1e-9f) {
        Log::error("NavMesh: a polygon with no area was ignored");
        return;
    }
    if (area < 0.0f) std::reverse(points.begin(), points.end());
    Polygon poly;
    poly.lo = poly.hi = points[0];
    for (const auto& p : points) {
        poly.lo = glm::min(poly.lo, p);
        poly.hi = glm::max(poly.hi, p);
    }
    poly.points = std::move(points);
    list.push_back(std::move(poly));
    dirty_ = true;
}

void NavMesh::addWalkableRect(const glm::vec2& min, const glm::vec2& max) {
    // The two corners may come in either order.
    glm::vec2 lo = glm::min(min, max), hi = glm::max(min, max);
    addPolygon(walkableAreas_, {{lo.x, lo.y}, {hi.x, lo.y}, {hi.x, hi.y}, {lo.x, hi.y}});
}

void NavMesh::addWalkablePolygon(std::vector<glm::vec2> convexPolygon) {
    addPolygon(walkableAreas_, std::move(convexPolygon));
}

void NavMesh::addObstacle(const Bounds& worldBox) {
    // Only the box's footprint counts: its height and how far it is above the ground play no part.
    glm::vec2 lo = flat(worldBox.min()), hi = flat(worldBox.max());
    addPolygon(obstacles_, {{lo.x, lo.y}, {hi.x, lo.y}, {hi.x, hi.y}, {lo.x, hi.y}});
}

// halfSize.y is the half length along the box's own z. With halfSize (2, 1) and a yaw of 90
// degrees, axisX is (0, -1) and axisZ is (1, 0), so the box reaches 1 along world x and 2 along
// world z.
void NavMesh::addObstacleBox(const glm::vec2& center, const glm::vec2& halfSize, float yawDegrees) {
    // A positive yaw turns +z towards +x.
    float a = glm::radians(yawDegrees);
    glm::vec2 axisX{std::cos(a), -std::sin(a)};  // where local +x goes, in (x, z)
    glm::vec2 axisZ{std::sin(a), std::cos(a)};   // where local +z goes
    std::vector<glm::vec2> pts;
    // The signs go round the box; another order would make crossing edges instead of an outline.
    for (auto [sx, sz] : {std::pair{-1.0f, -1.0f}, {1.0f, -1.0f}, {1.0f, 1.0f}, {-1.0f, 1.0f}}) {
        pts.push_back(center + axisX * (sx * halfSize.x) + axisZ * (sz * halfSize.y));
    }
    addPolygon(obstacles_, std::move(pts));
}

void NavMesh::addObstaclePolygon(std::vector<glm::vec2> convexPolygon) {
    addPolygon(obstacles_, std::move(convexPolygon));
}

// Rebuilds everything from the stored polygons. The order matters: walkable areas open cells,
// obstacles then close some, and only the final cells are grouped into regions.
void NavMesh::build() {
    dirty_ = false;
    nx_ = nz_ = 0;
    walkable_.clear();
    region_.clear();
    // Leaves a grid of zero cells, on which cellAt() and nearestWalkableCell() return -1.
    if (walkableAreas_.empty()) return;

    // The grid spans the walkable areas alone; an obstacle beyond them does not enlarge it.
    glm::vec2 lo = walkableAreas_[0].lo, hi = walkableAreas_[0].hi;
    for (const auto& a : walkableAreas_) {
        lo = glm::min(lo, a.lo);
        hi = glm::max(hi, a.hi);
    }
    // A zero or negative cell size would break the divisions by cell_.
    cell_ = std::max(cellSize, 1e-3f);
    glm::vec2 extent = hi - lo;
    // (Counted with the rounding up that the grid does, so a long thin area is bounded too.)
    auto cellsAt = [&](float size) {
        return (std::floor(double(extent.x) / size) + 1.0) * (std::floor(double(extent.y) / size) + 1.0);
    };
    if (cellsAt(cell_) > double(kMaxCells)) {
        // For 1000 by 1000 units at 0.25 the count is 4001 * 4001, about 16 million. Four steps of
        // 1.25 take the size to about 0.61, which gives 1639 * 1639, about 2.7 million.
        float coarser = cell_;
        while (cellsAt(coarser) > double(kMaxCells)) coarser *= 1.25f;
        Log::warning("NavMesh: cell size " + std::to_string(cell_) +
                     " makes too many cells for this area; using " + std::to_string(coarser));
        cell_ = coarser;
    }
    origin_ = lo;
    // Rounded up, so the last column and row may reach past the areas; their cells are still
    // tested one by one below.
    nx_ = std::max(1, int(std::ceil(extent.x / cell_)));
    nz_ = std::max(1, int(std::ceil(extent.y / cell_)));
    const std::size_t cells = std::size_t(nx_) * std::size_t(nz_);
    walkable_.assign(cells, 0);

    const float r = std::max(agentRadius, 0.0f);
    // Points around the agent's footprint: all of them must be on some walkable area.
    glm::vec2 ring[16];
    for (int k = 0; k < 16; ++k) {
        float a = 2.0f * 3.14159265f * float(k) / 16.0f;
        ring[k] = {r * std::cos(a), r * std::sin(a)};
    }
    auto onSomeArea = [&](const glm::vec2& p) {
        for (const auto& area : walkableAreas_) {
            // The small tolerance lets a point on the seam of two areas count as covered despite
            // rounding.
            if (insideClearance(area.points, p) >= -1e-5f) return true;
        }
        return false;
    };
    for (int iz = 0; iz < nz_; ++iz) {
        for (int ix = 0; ix < nx_; ++ix) {
            glm::vec2 c = cellCenter(iz * nx_ + ix);
            bool clear = false, inside = false;
            for (const auto& area : walkableAreas_) {
                // A centre at least r inside one area needs no more tests. With r = 0.5, a centre
                // 0.1 from a seam is only inside, and its ring then has to be covered by the areas
                // together.
                float d = insideClearance(area.points, c);
                if (d >= r) {
                    clear = true;
                    break;
                }
                if (d >= 0.0f) inside = true;
            }
            // Near an edge the footprint may still be covered where areas meet.
            if (!clear && inside) {
                clear = true;
                for (const auto& offset : ring) {
                    if (!onSomeArea(c + offset)) {
                        clear = false;
                        break;
                    }
                }
            }
            walkable_[std::size_t(iz) * nx_ + ix] = clear ? 1 : 0;
        }
    }

    for (const auto& obstacle : obstacles_) {
        auto toCell = [&](float world, float gridOrigin, int n) {
            // Clamped as a float before the conversion, so a far obstacle cannot overflow the int.
            // The range goes one past each end on purpose: an obstacle wholly to the left gives x1
            // = -1 against x0 = 0, and the loop does not run.
            return int(std::clamp(std::floor((world - gridOrigin) / cell_), -1.0f, float(n)));
        };
        // Widened by r on every side, because the test below also reaches cell centres outside the
        // obstacle.
        int x0 = std::max(0, toCell(obstacle.lo.x - r, origin_.x, nx_));
        int z0 = std::max(0, toCell(obstacle.lo.y - r, origin_.y, nz_));
        int x1 = std::min(nx_ - 1, toCell(obstacle.hi.x + r, origin_.x, nx_));
        int z1 = std::min(nz_ - 1, toCell(obstacle.hi.y + r, origin_.y, nz_));
        for (int iz = z0; iz <= z1; ++iz) {
            for (int ix = x0; ix <= x1; ++ix) {
                std::size_t i = std::size_t(iz) * nx_ + ix;
                if (walkable_[i] && distanceToPolygon(obstacle.points, cellCenter(int(i))) < r)
                    walkable_[i] = 0;
            }
        }
    }

    labelRegions();
    // All of search()'s memory is sized here, once per build. Stamps start at 0 and the first
    // search uses 1, so no cell looks visited.
    cost_.assign(cells, 0.0f);
    parent_.assign(cells, -1);
    seen_.assign(cells, 0);
    closed_.assign(cells, 0);
    stamp_ = 0;
    open_.clear();
    open_.reserve(cells);
    cellPath_.clear();
    cellPath_.reserve(std::size_t(nx_ + nz_) * 4);
}

// Floods outwards from each walkable cell that has no number yet. Two cells share a number exactly
// when a path joins them, which lets findPath() rule out a goal without searching; blocked cells
// keep -1.
void NavMesh::labelRegions() {
    region_.assign(walkable_.size(), -1);
    std::vector<int> queue;
    queue.reserve(walkable_.size());
    int next = 0;
    // Four neighbours suffice: a diagonal move needs both of its side cells walkable anyway.
    const int dx[4] = {1, -1, 0, 0}, dz[4] = {0, 0, 1, -1};
    for (std::size_t seed = 0; seed < walkable_.size(); ++seed) {
        if (!walkable_[seed] || region_[seed] >= 0) continue;
        queue.clear();
        queue.push_back(int(seed));
        region_[seed] = next;
        for (std::size_t q = 0; q < queue.size(); ++q) {
            int i = queue[q], ix = i % nx_, iz = i / nx_;
            for (int k = 0; k < 4; ++k) {
                int jx = ix + dx[k], jz = iz + dz[k];
                if (!walkableCell(jx, jz)) continue;
                int j = jz * nx_ + jx;
                if (region_[j] >= 0) continue;
                // Numbered when queued, not when taken out, so a cell enters the queue once and
                // the reserved room is enough.
                region_[j] = next;
                queue.push_back(j);
            }
        }
        ++next;
    }
}

glm::vec2 NavMesh::clampToCell(int index, const glm::vec2& p) const {
    // A cell holds its low edges, not its high ones: stop a hair short of those so the point maps
    // back to this cell.
    const int row = index / nx_;
    glm::vec2 lo = origin_ + glm::vec2(float(index % nx_), float(row)) * cell_;
    // With the origin at 0 and cells of 0.5, column 2 runs from 1.0 to 1.4995, so x = 1.7 becomes
    // 1.4995 and cellAt() still finds column 2. At exactly 1.5 it would find column 3.
    return glm::clamp(p, lo, lo + glm::vec2(cell_ * (1.0f - 1e-3f)));
}

glm::vec2 NavMesh::cellCenter(int index) const {
    const int row = index / nx_;
    return origin_ + glm::vec2(float(index % nx_) + 0.5f, float(row) + 0.5f) * cell_;
}

int NavMesh::cellAt(const glm::vec2& p) const {
    // Compared as floats first: a point far off (or not a number) must not overflow the int.
    float gx = (p.x - origin_.x) / cell_, gz = (p.y - origin_.y) / cell_;
    // Written as a negated test so that not-a-number fails it as well. The low edges of the grid
    // belong to it, the high edges do not.
    if (!(gx >= 0.0f && gx < float(nx_) && gz >= 0.0f && gz < float(nz_))) return -1;
    return std::min(int(gz), nz_ - 1) * nx_ + std::min(int(gx), nx_ - 1);
}

// Returns -1 when no cell within maxDistance fits. A region of -1 accepts any region, and
// maxDistance may be infinite.
int NavMesh::nearestWalkableCell(const glm::vec2& p, float maxDistance, int region) const {
    if (nx_ == 0 || !std::isfinite(p.x) || !std::isfinite(p.y)) return -1;
    // Search rings of cells round the grid cell nearest p, nearest ring first. For p off the grid,
    // q is its nearest grid point, and no cell lies closer to p than sqrt(|p - q|² + |q - cell|²).
    const glm::vec2 q = glm::clamp(p, origin_, origin_ + glm::vec2(float(nx_), float(nz_)) * cell_);
    const float outside = glm::distance(p, q);
    if (outside > maxDistance) return -1;
    const int cx = std::clamp(int(std::floor((q.x - origin_.x) / cell_)), 0, nx_ - 1);
    const int cz = std::clamp(int(std::floor((q.y - origin_.y) / cell_)), 0, nz_ - 1);
    int best = -1;
    float bestDistance = std::numeric_limits<float>::max();
    auto consider = [&](int ix, int iz) {
        int i = iz * nx_ + ix;
        if (!walkable_[i] || (region >= 0 && region_[i] != region)) return;
        glm::vec2 lo = origin_ + glm::vec2(float(ix), float(iz)) * cell_;
        // Measured to the nearest point of the cell's square, not its centre, so a point on a
        // walkable cell has distance 0. The first of equally near cells wins, which keeps results
        // repeatable.
        float d = glm::distance(p, glm::clamp(p, lo, lo + glm::vec2(cell_)));
        if (d < bestDistance) {
            bestDistance = d;
            best = i;
        }
    };
    consider(cx, cz);
    int farthest = std::max({cx, nx_ - 1 - cx, cz, nz_ - 1 - cz});
    // An infinite maxDistance fails this test and so is not converted to int. The extra ring is
    // there because q can lie anywhere in its cell.
    if (maxDistance < float(farthest) * cell_) farthest = int(std::ceil(maxDistance / cell_)) + 1;
    for (int ring = 1; ring <= farthest; ++ring) {
        // q may touch the border of its cell, so ring 3 is only sure to be 2 cells away. With
        // cells of 0.5 that is 1.0, and a best of 0.8 for a point on the grid ends the search
        // there.
        float reach = float(ring - 1) * cell_;
        if (best >= 0 && std::sqrt(outside * outside + reach * reach) > bestDistance) break;
        const int x0 = std::max(0, cx - ring), x1 = std::min(nx_ - 1, cx + ring);
        for (int iz = std::max(0, cz - ring); iz <= std::min(nz_ - 1, cz + ring); ++iz) {
            // The top and bottom rows of the ring are scanned in full, the rows between only at
            // their two ends, so no cell is looked at twice.
            if (iz == cz - ring || iz == cz + ring) {
                for (int ix = x0; ix <= x1; ++ix) consider(ix, iz);
            } else {
                if (cx - ring >= 0) consider(cx - ring, iz);
                if (cx + ring < nx_) consider(cx + ring, iz);
            }
        }
    }
    // Rings are square and may turn up a cell beyond maxDistance, so the limit is checked once
    // more.
    return best >= 0 && bestDistance <= maxDistance ? best : -1;
}

std::optional<NavMeshHit> NavMesh::findNearest(const glm::vec3& p, float maxDistance) {
    ensureBuilt();
    int i = nearestWalkableCell(flat(p), maxDistance, -1);
    if (i < 0) return std::nullopt;
    glm::vec2 q = clampToCell(i, flat(p));
    glm::vec3 onSurface(q.x, height, q.y);
    // The cell search was flat; this distance includes the height. A point 4 away on the ground
    // and 3 above it is 5 away, so a limit of 4.5 refuses it.
    float d = glm::distance(p, onSurface);
    if (d > maxDistance) return std::nullopt;
    return NavMeshHit{onSurface, d};
}

// Looks only at the cell under p: nothing is snapped and the height of p is ignored.
bool NavMesh::isWalkable(const glm::vec3& p) {
    ensureBuilt();
    int i = cellAt(flat(p));
    return i >= 0 && walkable_[i];
}

int NavMesh::gridWidth() {
    ensureBuilt();
    return nx_;
}

int NavMesh::gridDepth() {
    ensureBuilt();
    return nz_;
}

int NavMesh::walkableCellCount() {
    ensureBuilt();
    return int(std::count(walkable_.begin(), walkable_.end(), std::uint8_t(1)));
}

bool NavMesh::lineOfSight(const glm::vec3& from, const glm::vec3& to) {
    ensureBuilt();
    return segmentClear(flat(from), flat(to));
}

bool NavMesh::segmentClear(const glm::vec2& a, const glm::vec2& b) const {
    // Walks every cell the segment touches (Amanatides and Woo); through a cell corner exactly,
    // both side cells must be clear too.
    // Both ends must be on walkable cells, so an end off the grid fails at once.
    const int startCell = cellAt(a), endCell = cellAt(b);
    if (startCell < 0 || endCell < 0) return false;
    glm::vec2 ga = (a - origin_) / cell_, gb = (b - origin_) / cell_;
    int ix = startCell % nx_, iz = startCell / nx_;
    const int ex = endCell % nx_, ez = endCell / nx_;
    glm::vec2 d = gb - ga;
    const int stepX = d.x > 0 ? 1 : (d.x < 0 ? -1 : 0);
    const int stepZ = d.y > 0 ? 1 : (d.y < 0 ? -1 : 0);
    constexpr float kInf = std::numeric_limits<float>::infinity();
    // Positions along the segment run from 0 at a to 1 at b. delta is the share that crosses one
    // cell, max the share at the next grid line. From x = 0.25 to 2.25 in cell units, deltaX is
    // 0.5 and the first line, x = 1, comes at 0.75 * 0.5 = 0.375.
    const float deltaX = stepX ? 1.0f / std::abs(d.x) : kInf;
    const float deltaZ = stepZ ? 1.0f / std::abs(d.y) : kInf;
    float maxX =
        stepX > 0 ? (float(ix + 1) - ga.x) * deltaX : (stepX < 0 ? (ga.x - float(ix)) * deltaX : kInf);
    float maxZ =
        stepZ > 0 ? (float(iz + 1) - ga.y) * deltaZ : (stepZ < 0 ? (ga.y - float(iz)) * deltaZ : kInf);
    for (int guard = 0; guard <= nx_ + nz_ + 4; ++guard) {
        if (!walkableCell(ix, iz)) return false;
        // Past 1 the next grid line lies beyond b, so the walk may end even if rounding made it
        // miss the end cell.
        if ((ix == ex && iz == ez) || std::min(maxX, maxZ) > 1.0f) return true;
        if (std::abs(maxX - maxZ) < 1e-6f) {
            if (!walkableCell(ix + stepX, iz) || !walkableCell(ix, iz + stepZ)) return false;
            ix += stepX;
            iz += stepZ;
            maxX += deltaX;
            maxZ += deltaZ;
        } else if (maxX < maxZ) {
            ix += stepX;
            maxX += deltaX;
        } else {
            iz += stepZ;
            maxZ += deltaZ;
        }
    }
    return true;
}

// A* over walkable cells with eight directions; on success parent_ leads from goal back to start.
// Both cells must already be walkable, as start is not tested. A cost_ or parent_ entry means
// something only where seen_ holds the current stamp, which saves clearing the arrays for each
// search.
bool NavMesh::search(int start, int goal) {
    if (++stamp_ == 0) {  // the stamps wrapped: forget them all once
        std::fill(seen_.begin(), seen_.end(), 0u);
        std::fill(closed_.begin(), closed_.end(), 0u);
        stamp_ = 1;
    }
    const int gx = goal % nx_, gz = goal / nx_;
    // Never more than the real cost over the grid, apart from rounding, so the first time the goal
    // is closed its path is a shortest one.
    auto heuristic = [&](int i) { return octile(i % nx_ - gx, i / nx_ - gz) * cell_; };
    // Min-heap on the estimate; the cell index breaks ties, so equal runs give equal paths.
    auto later = [](const OpenEntry& a, const OpenEntry& b) {
        // The standard heap puts the largest on top, so the comparison is turned round to bring up
        // the smallest estimate.
        return a.estimate != b.estimate ? a.estimate > b.estimate : a.cell > b.cell;
    };
    open_.clear();
    cost_[start] = 0.0f;
    parent_[start] = -1;
    seen_[start] = stamp_;
    open_.push_back({heuristic(start), start});
    static constexpr int kDx[8] = {1, -1, 0, 0, 1, 1, -1, -1};
    static constexpr int kDz[8] = {0, 0, 1, -1, 1, -1, 1, -1};
    while (!open_.empty()) {
        std::pop_heap(open_.begin(), open_.end(), later);
        int i = open_.back().cell;
        open_.pop_back();
        // A cell whose cost improved is pushed again instead of being moved in the heap. Its
        // cheapest entry comes out first and closes it; the older ones are dropped here.
        if (closed_[i] == stamp_) continue;
        closed_[i] = stamp_;
        if (i == goal) return true;
        const int ix = i % nx_, iz = i / nx_;
        for (int k = 0; k < 8; ++k) {
            int jx = ix + kDx[k], jz = iz + kDz[k];
            if (!walkableCell(jx, jz)) continue;
            bool diagonal = k >= 4;
            // A diagonal step passes between two side cells, and with either one blocked it would
            // cut through a corner.
            if (diagonal && (!walkableCell(jx, iz) || !walkableCell(ix, jz))) continue;
            int j = jz * nx_ + jx;
            if (closed_[j] == stamp_) continue;
            float g = cost_[i] + (diagonal ? kSqrt2 : 1.0f) * cell_;
            if (seen_[j] == stamp_ && g >= cost_[j]) continue;
            seen_[j] = stamp_;
            cost_[j] = g;
            parent_[j] = i;
            open_.push_back({g + heuristic(j), j});
            std::push_heap(open_.begin(), open_.end(), later);
        }
    }
    return false;
}

// Whenever it returns false, out is Invalid and has no corners. The corners vector keeps its
// memory, so a caller that reuses out saves allocations.
bool NavMesh::findPath(const glm::vec3& from, const glm::vec3& to, NavMeshPath& out) {
    ensureBuilt();
    out.corners.clear();
    out.status = NavMeshPathStatus::Invalid;
    const glm::vec2 a = flat(from), b = flat(to);
    // Only the search begins at the snapped cell; the path itself still begins at from, even in
    // the margin beside a wall.
    const int start = nearestWalkableCell(a, startSnapDistance, -1);
    if (start < 0) return false;
    const int region = region_[start];

    int goal = cellAt(b);
    // The target's own cell is used as it is if it is walkable and connected to the start.
    // Otherwise the path leads to the nearest cell of the start's region and ends as Partial.
    bool complete = goal >= 0 && walkable_[goal] && region_[goal] == region;
    glm::vec2 end = b;
    if (!complete) {
        goal = nearestWalkableCell(b, std::numeric_limits<float>::infinity(), region);
        if (goal < 0) return false;  // `to` is not a finite point
        end = clampToCell(goal, b);
        // The nearest reachable point is where we stand: there is nowhere to go.
        if (glm::distance(end, a) <= cell_ && glm::distance(a, b) > cell_) return false;
    }
    if (!search(start, goal)) return false;  // same region, so only on a broken invariant

    cellPath_.clear();
    // The start's parent is -1, which ends the walk back.
    for (int i = goal; i >= 0; i = parent_[i]) cellPath_.push_back(i);
    std::reverse(cellPath_.begin(), cellPath_.end());

    // String pulling over the points: the start, the centre of each cell on the way, the end. From
    // each corner, go on to the farthest point still in sight.
    const int count = int(cellPath_.size()) + 2;
    // Shifted by one for the start point: three cells give count = 5, with point(1) to point(3) as
    // their centres.
    auto point = [&](int k) {
        if (k == 0) return a;
        if (k == count - 1) return end;
        return cellCenter(cellPath_[std::size_t(k - 1)]);
    };
    auto push = [&](const glm::vec2& p) { out.corners.push_back({p.x, height, p.y}); };
    push(a);
    int anchor = 0;
    glm::vec2 anchorPoint = a;
    // If the anchor is 0 and point 4 is the first one hidden, point 3 becomes a corner and 4 is
    // tried again from there. If it is still hidden, 4 itself becomes the corner, so the loop
    // moves forward and ends.
    for (int k = 1; k < count; ++k) {
        if (segmentClear(anchorPoint, point(k))) continue;
        // The previous point was in sight; turn there. Next to the anchor (a start in the clearance
        // margin), take the step anyway.
        int turn = k - 1 > anchor ? k - 1 : k;
        anchor = turn;
        anchorPoint = point(turn);
        push(anchorPoint);
        if (turn == k) continue;
        --k;  // look at k again from the new corner
    }
    // The last corner may already be the end, and adding it again would repeat the point.
    if (anchor != count - 1) push(end);
    // Greedy pulling can leave a corner that its neighbours see past (round a rounded clearance).
    std::size_t kept = 1;
    // Packs the kept corners to the front in place: kept never passes i, so no corner is
    // overwritten before it is read. Sight is tested from the last kept corner, not the last one
    // visited, and the first and last corners stay.
    for (std::size_t i = 1; i + 1 < out.corners.size(); ++i) {
        if (segmentClear(flat(out.corners[kept - 1]), flat(out.corners[i + 1]))) continue;
        out.corners[kept++] = out.corners[i];
    }
    out.corners[kept++] = out.corners.back();
    out.corners.resize(kept);
    out.status = complete ? NavMeshPathStatus::Complete : NavMeshPathStatus::Partial;
    return true;
}

std::optional<NavMeshHit> NavMesh::samplePosition(const glm::vec3& p, float maxDistance) {
    return current().findNearest(p, maxDistance);
}

// Here the failure shows only in the returned status, which is Invalid with no corners.
NavMeshPath NavMesh::calculatePath(const glm::vec3& from, const glm::vec3& to) {
    NavMeshPath path;
    current().findPath(from, to, path);
    return path;
}

// Fills the caller's path, which suits callers that plan often and keep one path object.
bool NavMesh::calculatePath(const glm::vec3& from, const glm::vec3& to, NavMeshPath& out) {
    return current().findPath(from, to, out);
}
