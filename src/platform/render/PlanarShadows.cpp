/*
 * Turns the frame's mesh list into flat shadow triangles, grouped by floor. update() compares the
 * list with the snapshot in seen_ and, on a difference, calls rebuild(), which picks the floors,
 * has castOnto() project each caster and joins the pieces into vertices_. Two levels of reuse save
 * work: an identical list skips everything, and otherwise cache_ spares casters whose own inputs
 * and floors are the same. castOnto() reads world_, so rebuild() must fill it for that very mesh
 * just before the call.
 */
#include "platform/render/PlanarShadows.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

namespace {

// Below this height of the sun (the sine of its elevation) it casts nothing: the shapes would run to
// the horizon.
constexpr float kLowestSun = 0.05f;
// A caster must stand this much above a floor's highest top to cast onto it.
constexpr float kRise = 0.02f;

// Absolute matrix entries give the half-sizes of the box around the turned box: half-sizes of 1
// turned 45 degrees about y become about 1.41 in x and z.
Bounds worldBounds(const Bounds& local, const glm::mat4& m) {
    glm::mat3 linear(m);
    glm::mat3 absolute;
    for (int c = 0; c < 3; ++c) absolute[c] = glm::abs(linear[c]);
    return {glm::vec3(m * glm::vec4(local.center, 1.0f)), absolute * local.extents};
}

// One vertex below the limit is enough; a mesh without vertex colours counts as opaque.
bool seeThrough(const Mesh& mesh) {
    return std::any_of(mesh.colors.begin(), mesh.colors.end(),
                       [](const glm::vec4& c) { return c.a < 0.999f; });
}

// Along the sun's rays down (or up) to the plane at that height.
glm::vec3 onto(const glm::vec3& p, float height, const glm::vec3& travel) {
    // With travel (0.6, -0.8, 0), a point 2 above the plane lands 1.5 further along x. travel.y
    // must not be 0, which rebuild() ensures by its check of the sun's height.
    return p - travel * ((p.y - height) / travel.y);
}

}  // namespace

// Starting sizes, not limits: the vectors may grow, and clearing them keeps their storage.
PlanarShadows::PlanarShadows() {
    seen_.reserve(256);
    receivers_.reserve(256);
    floors_.reserve(16);
    vertices_.reserve(8192);
    candidates_.reserve(64);
    lastFloors_.reserve(16);
    cache_.reserve(256);
    world_.reserve(4096);
}

glm::vec3 PlanarShadows::darkening(const DrawLighting& lighting) {
    // The lit shader's light on a face turned up: the sky's ambient and the sun by its height.
    const float sunHeight = std::max(-glm::normalize(lighting.sunDirection).y, 0.0f);
    const glm::vec3 lit = lighting.skyAmbient + lighting.sunColor * sunHeight;
    // Example for one channel: ambient 0.3, sun 0.7 from straight above and shadowLight 0 give lit
    // 1.0 and shade 0.3, so the floor keeps 0.3 of its colour.
    const glm::vec3 shade = lighting.skyAmbient + lighting.sunColor * sunHeight * lighting.shadowLight;
    glm::vec3 k(1.0f);
    for (int c = 0; c < 3; ++c) {
        // A channel with no light stays at 1, which also avoids dividing by 0.
        if (lit[c] > 1e-6f) k[c] = std::clamp(shade[c] / lit[c], 0.0f, 1.0f);
    }
    return k;
}

// Compares entries in list order, so a reordered list counts as changed. Of the colour only alpha
// matters, since a tint does not alter a shape. On a change it also stores the new list, so a
// second call with the same list returns true.
bool PlanarShadows::unchanged(const DrawList& list) {
    const auto& items = list.meshes();
    bool same = valid_ && list.lighting.sunDirection == lastSun_ && items.size() == seen_.size();
    for (std::size_t i = 0; same && i < items.size(); ++i) {
        const DrawMesh& d = items[i];
        same = seen_[i] == Seen{d.mesh, d.model, d.color.a, d.castShadows, d.receiveShadows};
    }
    if (same) return true;
    seen_.clear();
    for (const DrawMesh& d : items)
        seen_.push_back({d.mesh, d.model, d.color.a, d.castShadows, d.receiveShadows});
    lastSun_ = list.lighting.sunDirection;
    valid_ = true;
    return false;
}

bool PlanarShadows::update(const DrawList& list) {
    if (unchanged(list)) return false;
    rebuild(list);
    return true;
}

void PlanarShadows::rebuild(const DrawList& list) {
    const auto& items = list.meshes();
    receivers_.assign(items.size(), 0);
    floors_.clear();
    vertices_.clear();
    candidates_.clear();
    const glm::vec3 travel = glm::normalize(list.lighting.sunDirection);
    // Written as a negation so that a NaN from normalising a zero direction returns here too. The
    // results are already empty by then, and the cached shapes stay for when the sun is back.
    if (!(travel.y < -kLowestSun)) return;

    // The floors: flat opaque receivers, lowest top first.
    for (std::size_t i = 0; i < items.size(); ++i) {
        const DrawMesh& d = items[i];
        if (!d.receiveShadows || !d.mesh || d.color.a < 0.999f || d.mesh->vertices.empty()) continue;
        const Bounds b = worldBounds(d.mesh->bounds(), d.model);
        const glm::vec3 size = b.size();
        // A slab 4 by 2 may be up to 0.5 high. The vertex scan comes last, so tall things skip it.
        if (size.y > kFlatness * std::min(size.x, size.z) || seeThrough(*d.mesh)) continue;
        candidates_.push_back({b.max().y, i, b});
    }
    // The index breaks ties because std::sort does not keep equal elements in order; the grouping
    // then depends only on the list.
    std::sort(candidates_.begin(), candidates_.end(), [](const Candidate& a, const Candidate& b) {
        return a.top < b.top || (a.top == b.top && a.item < b.item);
    });
    for (const Candidate& c : candidates_) {
        const glm::vec2 lo(c.bounds.min().x, c.bounds.min().z), hi(c.bounds.max().x, c.bounds.max().z);
        // Measured from the floor's lowest top, so a staircase cannot creep into one floor: of
        // tops 0, 0.2 and 0.4, the first two join and the third starts another.
        if (floors_.empty() || c.top > floors_.back().height + kFloorSpan) {
            // A 256th floor would not fit the 8-bit number. The remaining candidates, the highest,
            // keep 0.
            if (floors_.size() == kMaxFloors) break;
            floors_.push_back({c.top, c.top, lo, hi, 0, 0});
        } else {
            Floor& f = floors_.back();
            f.top = std::max(f.top, c.top);
            f.lo = glm::min(f.lo, lo);
            f.hi = glm::max(f.hi, hi);
        }
        receivers_[c.item] = std::uint8_t(floors_.size());
    }
    if (floors_.empty()) return;

    // Each caster's shapes, floor by floor: one that stayed where it was over the same floors keeps
    // last frame's.
    bool sameFloors = travel == lastTravel_ && floors_.size() == lastFloors_.size();
    // The vertex ranges are left out of the comparison, being results rather than inputs.
    for (std::size_t f = 0; sameFloors && f < floors_.size(); ++f) {
        const Floor &now = floors_[f], &then = lastFloors_[f];
        sameFloors =
            now.height == then.height && now.top == then.top && now.lo == then.lo && now.hi == then.hi;
    }
    lastFloors_ = floors_;
    lastTravel_ = travel;
    // The cache does not shrink, so its buffers keep their storage. Entries past the list's end
    // release their mesh, which also stops them from matching if the list grows again.
    if (cache_.size() < items.size()) cache_.resize(items.size());
    for (std::size_t i = items.size(); i < cache_.size(); ++i) cache_[i].mesh.reset();
    for (std::size_t i = 0; i < items.size(); ++i) {
        const DrawMesh& d = items[i];
        Shapes& c = cache_[i];
        // Casting needs less opacity than being a floor: at alpha 0.6 an object still casts a full
        // shadow.
        if (!d.castShadows || !d.mesh || d.color.a < 0.5f || d.mesh->vertices.empty()) {
            c.mesh.reset();
            c.ends.clear();
            continue;
        }
        // The caster's own floor is compared as well, because it decides which floor is left out
        // below.
        if (sameFloors && c.mesh == d.mesh && c.model == d.model && c.floor == receivers_[i]) continue;
        // Filled in the mesh's vertex order, so the mesh's indices work on it directly.
        world_.clear();
        glm::vec3 lo(std::numeric_limits<float>::max()), hi(std::numeric_limits<float>::lowest());
        for (const glm::vec3& v : d.mesh->vertices) {
            const glm::vec3 w(d.model * glm::vec4(v, 1.0f));
            world_.push_back(w);
            lo = glm::min(lo, w);
            hi = glm::max(hi, w);
        }
        const Bounds bounds = Bounds::fromMinMax(lo, hi);
        c.vertices.clear();
        c.ends.clear();
        for (std::size_t f = 0; f < floors_.size(); ++f) {
            if (receivers_[i] != f + 1) castOnto(floors_[f], bounds, *d.mesh, travel, c.vertices);
            // Pushed even when nothing was added, so each floor has an end. Ends 12, 12, 30 mean
            // vertices 0 to 11 for the first floor, none for the second and 12 to 29 for the
            // third.
            c.ends.push_back(std::uint32_t(c.vertices.size()));
        }
        c.mesh = d.mesh;
        c.model = d.model;
        c.floor = receivers_[i];
    }

    // Gathered floor by floor, so that one continuous range of vertices holds all the shapes of a
    // floor.
    for (std::size_t f = 0; f < floors_.size(); ++f) {
        Floor& floor = floors_[f];
        floor.firstVertex = std::uint32_t(vertices_.size());
        for (std::size_t i = 0; i < items.size(); ++i) {
            const Shapes& c = cache_[i];
            if (!c.mesh || c.ends.size() != floors_.size()) continue;
            const std::uint32_t begin = f == 0 ? 0 : c.ends[f - 1];
            vertices_.insert(vertices_.end(), c.vertices.begin() + begin, c.vertices.begin() + c.ends[f]);
        }
        floor.vertexCount = std::uint32_t(vertices_.size()) - floor.firstVertex;
    }
}

void PlanarShadows::castOnto(const Floor& floor, const Bounds& bounds, const Mesh& mesh,
                             const glm::vec3& travel, std::vector<glm::vec3>& out) const {
    const glm::vec3 lo = bounds.min(), hi = bounds.max();
    if (hi.y <= floor.top + kRise) return;
    // Where the part above the floor can shade, against the ground the floor covers.
    glm::vec2 shadeLo(std::numeric_limits<float>::max()), shadeHi(std::numeric_limits<float>::lowest());
    // The box's underside is raised to the floor's height, since what lies below casts nothing
    // there. The projected corners enclose the whole shadow, so a rectangle clear of the floor
    // rules the caster out. A shadow that only partly misses the floor is kept uncut.
    for (int k = 0; k < 8; ++k) {
        glm::vec3 corner((k & 1) ? hi.x : lo.x, (k & 2) ? hi.y : std::max(lo.y, floor.height),
                         (k & 4) ? hi.z : lo.z);
        const glm::vec3 p = onto(corner, floor.height, travel);
        shadeLo = glm::min(shadeLo, glm::vec2(p.x, p.z));
        shadeHi = glm::max(shadeHi, glm::vec2(p.x, p.z));
    }
    if (shadeHi.x < floor.lo.x || shadeLo.x > floor.hi.x || shadeHi.y < floor.lo.y ||
        shadeLo.y > floor.hi.y) {
        return;
    }

    const glm::vec3 toSun = -travel;
    const glm::vec3* w = world_.data();
    const auto count = std::uint32_t(mesh.vertices.size());
    const float h = floor.height;
    for (std::size_t t = 0; t + 2 < mesh.indices.size(); t += 3) {
        const std::uint32_t i0 = mesh.indices[t], i1 = mesh.indices[t + 1], i2 = mesh.indices[t + 2];
        // A triangle with an index outside the mesh is skipped, as it would read past world_.
        if (i0 >= count || i1 >= count || i2 >= count) continue;
        const glm::vec3 a = w[i0], b = w[i1], c = w[i2];
        // The faces turned to the sun cover a solid's whole shadow; the others would only cover it again.
        if (glm::dot(glm::cross(b - a, c - a), toSun) <= 0.0f) continue;
        if (a.y <= h && b.y <= h && c.y <= h) continue;
        // Cut to what stands above the floor: a triangle keeps three or four corners.
        std::array<glm::vec3, 4> kept;
        std::size_t n = 0;
        const glm::vec3 corners[3] = {a, b, c};
        // Walks the edges in order, keeping corners above the plane and adding a point where an
        // edge crosses it. From height 3 to 1 with h at 2 the factor is 0.5, the midpoint. One
        // corner above gives three points, two give four.
        for (int e = 0; e < 3; ++e) {
            const glm::vec3& p = corners[e];
            const glm::vec3& q = corners[(e + 1) % 3];
            const bool pAbove = p.y > h, qAbove = q.y > h;
            if (pAbove) kept[n++] = p;
            if (pAbove != qAbove && n < kept.size()) kept[n++] = p + (q - p) * ((h - p.y) / (q.y - p.y));
        }
        // Cutting has to come first: a corner below the plane would be slid back up the ray and
        // distort the shape. Points on the cut are already at h and stay put.
        for (std::size_t k = 0; k < n; ++k) kept[k] = onto(kept[k], h, travel);
        // The outline is convex, so a fan from its first corner covers it: four corners give
        // triangles 0, 1, 2 and 0, 2, 3.
        for (std::size_t k = 1; k + 1 < n; ++k) {
            out.push_back(kept[0]);
            out.push_back(kept[k]);
            out.push_back(kept[k + 1]);
        }
    }
}
