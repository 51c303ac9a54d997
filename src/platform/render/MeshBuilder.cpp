/*
 * Turns convex parts into flat-shaded triangles gathered in one mesh. The shapes supply corners
 * and a point inside; face(), reached directly or through prism(), applies the current frame,
 * settles the winding and appends the vertices. The frame is shared state: it holds for the parts
 * added after it is set, until wheel() or resetFrame() puts it back to the mesh axes.
 */
#include "platform/render/MeshBuilder.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <utility>

namespace {
constexpr float kPi = 3.14159265358979f;
}  // namespace

// The first corner is not repeated at the end, since face() and prism() wrap round by themselves.
// Four sides of radius 1 from angle 0 give about (1, 0), (0, 1), (-1, 0) and (0, -1).
std::vector<glm::vec2> MeshBuilder::regularPolygon(int sides, float radius, float startRadians) {
    std::vector<glm::vec2> out;
    out.reserve(sides);
    for (int i = 0; i < sides; ++i) {
        float a = startRadians + 2.0f * kPi * float(i) / float(sides);
        out.push_back({radius * std::cos(a), radius * std::sin(a)});
    }
    return out;
}

MeshBuilder::MeshBuilder(const char* name) : mesh_(std::make_shared<Mesh>()) {
    mesh_->name = name;
}

void MeshBuilder::setFrame(const glm::vec3& origin, const glm::vec3& x, const glm::vec3& y,
                           const glm::vec3& z) {
    origin_ = origin;
    basis_ = glm::mat3(x, y, z);
}

void MeshBuilder::resetFrame() {
    setFrame({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1});
}

void MeshBuilder::face(std::span<const glm::vec3> local, const glm::vec3& insideLocal,
                       const glm::vec4& color) {
    pts_.clear();
    for (const auto& p : local) pts_.push_back(basis_ * p + origin_);
    glm::vec3 inside = basis_ * insideLocal + origin_;
    glm::vec3 centroid(0.0f);
    for (const auto& p : pts_) centroid += p;
    centroid /= float(pts_.size());
    glm::vec3 n(0.0f);  // Newell's normal: robust for any convex polygon
    for (std::size_t i = 0; i < pts_.size(); ++i) n += glm::cross(pts_[i], pts_[(i + 1) % pts_.size()]);
    // Only the sign counts here, so n needs no unit length yet. An inside point in the face's own
    // plane gives 0 and leaves the order as passed.
    if (glm::dot(n, centroid - inside) < 0.0f) {
        std::reverse(pts_.begin(), pts_.end());
        n = -n;
    }
    n = glm::normalize(n);
    auto base = static_cast<std::uint32_t>(mesh_->vertices.size());
    // Corners are copied for each face, as a shared vertex could carry only one normal: a box has
    // 24 vertices, not 8.
    for (const auto& p : pts_) {
        mesh_->vertices.push_back(p);
        mesh_->normals.push_back(n);
        mesh_->colors.push_back(color);
    }
    // A fan from the first corner, right only for convex outlines: a quad gives (0, 1, 2) and (0,
    // 2, 3), counted from base.
    for (std::uint32_t i = 1; i + 1 < pts_.size(); ++i) {
        mesh_->indices.insert(mesh_->indices.end(), {base, base + i, base + i + 1});
    }
}

void MeshBuilder::prism(std::span<const glm::vec2> poly, float y0, float y1, const glm::vec4& color) {
    glm::vec2 c(0.0f);
    for (const auto& p : poly) c += p;
    c /= float(poly.size());
    glm::vec3 inside(c.x, 0.5f * (y0 + y1), c.y);
    std::vector<glm::vec3> cap;
    for (float y : {y0, y1}) {
        cap.clear();
        for (const auto& p : poly) cap.push_back({p.x, y, p.y});
        face(cap, inside, color);
    }
    for (std::size_t i = 0; i < poly.size(); ++i) {
        const glm::vec2& a = poly[i];
        const glm::vec2& b = poly[(i + 1) % poly.size()];
        std::array<glm::vec3, 4> side{{{a.x, y0, a.y}, {b.x, y0, b.y}, {b.x, y1, b.y}, {a.x, y1, a.y}}};
        face(side, inside, color);
    }
}

void MeshBuilder::box(const glm::vec3& center, const glm::vec3& size, const glm::vec4& color) {
    glm::vec3 h = size * 0.5f;
    std::array<glm::vec2, 4> rect{{{center.x - h.x, center.z - h.z},
                                   {center.x + h.x, center.z - h.z},
                                   {center.x + h.x, center.z + h.z},
                                   {center.x - h.x, center.z + h.z}}};
    prism(rect, center.y - h.y, center.y + h.y, color);
}

void MeshBuilder::slab(const glm::vec3& lo, const glm::vec3& hi, const glm::vec4& color) {
    box((lo + hi) * 0.5f, hi - lo, color);
}

void MeshBuilder::wheel(const glm::vec3& center, float radius, float width, const glm::vec4& color) {
    // Local y, the extrusion axis, becomes mesh x, and local x points down. The centre is in mesh
    // space, because this replaces a frame set by the caller.
    setFrame(center, {0, -1, 0}, {1, 0, 0}, {0, 0, 1});
    // Corners at 18 and -18 degrees put a flat side squarely across local x, which is down.
    // Dividing by the cosine makes the distance to the sides, not to the corners, equal the
    // radius: for radius 1 the corners lie at about 1.051.
    auto ring = regularPolygon(10, radius / std::cos(kPi / 10.0f), kPi / 10.0f);
    prism(ring, -0.5f * width, 0.5f * width, color);
    resetFrame();
}

void MeshBuilder::sphere(float radius, int subdivisions, const glm::vec4& color) {
    const float t = (1.0f + std::sqrt(5.0f)) * 0.5f;
    std::vector<glm::vec3> v = {{-1, t, 0},  {1, t, 0},  {-1, -t, 0}, {1, -t, 0}, {0, -1, t},  {0, 1, t},
                                {0, -1, -t}, {0, 1, -t}, {t, 0, -1},  {t, 0, 1},  {-t, 0, -1}, {-t, 0, 1}};
    for (auto& p : v) p = glm::normalize(p);
    std::vector<std::array<int, 3>> tris = {{0, 11, 5}, {0, 5, 1},  {0, 1, 7},   {0, 7, 10}, {0, 10, 11},
                                            {1, 5, 9},  {5, 11, 4}, {11, 10, 2}, {10, 7, 6}, {7, 1, 8},
                                            {3, 9, 4},  {3, 4, 2},  {3, 2, 6},   {3, 6, 8},  {3, 8, 9},
                                            {4, 9, 5},  {2, 4, 11}, {6, 2, 10},  {8, 6, 7},  {9, 8, 1}};
    for (int s = 0; s < subdivisions; ++s) {
        // Neighbouring triangles share edges, so a midpoint is kept under its sorted corner pair
        // and made once per level: 12 points become 42, then 162.
        std::map<std::pair<int, int>, int> mid;
        auto midpoint = [&](int a, int b) {
            auto key = std::minmax(a, b);
            auto it = mid.find(key);
            if (it != mid.end()) return it->second;
            v.push_back(glm::normalize(v[a] + v[b]));
            int index = int(v.size()) - 1;
            mid.emplace(key, index);
            return index;
        };
        std::vector<std::array<int, 3>> next;
        next.reserve(tris.size() * 4);
        for (auto [a, b, c] : tris) {
            int ab = midpoint(a, b), bc = midpoint(b, c), ca = midpoint(c, a);
            next.push_back({a, ab, ca});
            next.push_back({b, bc, ab});
            next.push_back({c, ca, bc});
            next.push_back({ab, bc, ca});
        }
        tris = std::move(next);
    }
    for (auto [a, b, c] : tris) {
        std::array<glm::vec3, 3> f{v[a] * radius, v[b] * radius, v[c] * radius};
        face(f, {0, 0, 0}, color);
    }
}

// Call this last: the builder keeps the same mesh, so a part added later would show up in the one
// handed out.
MeshPtr MeshBuilder::finish() {
    return mesh_;
}
