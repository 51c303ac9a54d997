/*
 * Builds meshes in code by adding simple solids to one growing vertex and index list. Boxes,
 * wheels and discs are all prisms, and prisms, spheres, cones and the ground quad all end in
 * Builder::face, the one place that writes to the mesh. A frame kept in the Builder places
 * whatever is added after it, so setting and resetting it around a part matters. The vehicle
 * designs are plain functions that receive the Builder and a footprint, picked from a table by
 * model index. Parts are simply laid into one another: nothing is merged or cut, and hidden faces
 * stay in the mesh.
 */
#include "platform/render/MeshFactory.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <span>
#include <tuple>
#include <utility>
#include <vector>

// Every mesh is a set of convex parts. Each face is wound away from a point inside its part, so
// the winding and the normals are right by construction whatever the part's placement.

namespace {

constexpr float kPi = 3.14159265358979f;

// Blends only red, green and blue; alpha stays that of `a`, whatever `b` has. Towards black with t
// = 0.25, a channel of 0.8 becomes 0.6.
glm::vec4 mixColor(const glm::vec4& a, const glm::vec4& b, float t) {
    return glm::vec4(glm::vec3(a + (b - a) * t), a.a);
}

const glm::vec4 kGlass{0.16f, 0.22f, 0.32f, 1.0f};
const glm::vec4 kTyre{0.09f, 0.09f, 0.10f, 1.0f};
const glm::vec4 kHeadlight{1.0f, 0.97f, 0.78f, 1.0f};
const glm::vec4 kTaillight{0.85f, 0.08f, 0.06f, 1.0f};
const glm::vec4 kChassis{0.22f, 0.22f, 0.24f, 1.0f};
const glm::vec4 kPost{0.55f, 0.57f, 0.60f, 1.0f};
const glm::vec4 kStripeRed{0.86f, 0.12f, 0.10f, 1.0f};
const glm::vec4 kStripeWhite{0.96f, 0.96f, 0.94f, 1.0f};

// The first corner sits at startRadians and the rest follow at equal angles. `radius` reaches the
// corners, so the flat sides lie nearer the centre, at radius * cos(pi / sides).
std::vector<glm::vec2> regularPolygon(int sides, float radius, float startRadians = 0.0f) {
    std::vector<glm::vec2> out;
    out.reserve(sides);
    for (int i = 0; i < sides; ++i) {
        float a = startRadians + 2.0f * kPi * float(i) / float(sides);
        out.push_back({radius * std::cos(a), radius * std::sin(a)});
    }
    return out;
}

// The outline of a spot's shape, about `r` in radius, centred on the origin.
std::vector<glm::vec2> shapeOutline(SpotShape shape, float r) {
    switch (shape) {
        case SpotShape::Circle:
            return regularPolygon(20, r);
        case SpotShape::Square:
            // The eighth of a turn makes the sides parallel to the axes. Corners at 1.2 * r put
            // each side about 0.85 * r from the centre.
            return regularPolygon(4, r * 1.2f, kPi / 4.0f);
        // Points towards +z, the way a vehicle parks.
        case SpotShape::Triangle:
            // Starting at a quarter turn places the first corner at (0, 1.15 * r), and prism reads
            // the second coordinate as local z.
            return regularPolygon(3, r * 1.15f, kPi / 2.0f);
        case SpotShape::Diamond:
            // The same four corners as the square without the turn, so they lie on the axes.
            return regularPolygon(4, r * 1.2f);
    }
    // Reached only by a value that is none of the enumerators; it gets the circle.
    return regularPolygon(20, r);
}

// Gathers parts into one mesh. Each face gets its own copies of its corners, which is what gives
// flat shading: a box ends up with 24 vertices and 36 indices, not 8 shared corners.
class Builder {
public:
    explicit Builder(const char* name) : mesh_(std::make_shared<Mesh>()) { mesh_->name = name; }

    // Where the next parts go: local x, y, z axes and origin in mesh space.
    void setFrame(const glm::vec3& origin, const glm::vec3& x, const glm::vec3& y, const glm::vec3& z) {
        origin_ = origin;
        // The axes become the matrix columns, so they should be perpendicular unit vectors for
        // parts to keep their size. A mirrored set is fine, because face() picks the winding after
        // the transform.
        basis_ = glm::mat3(x, y, z);
    }
    void resetFrame() { setFrame({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}); }

    // A convex planar polygon (local points), wound to face away from `inside`.
    void face(std::span<const glm::vec3> local, const glm::vec3& insideLocal, const glm::vec4& color) {
        // The scratch list is emptied but keeps its capacity, so most faces need no allocation for
        // it.
        pts_.clear();
        for (const auto& p : local) pts_.push_back(basis_ * p + origin_);
        // The inside point goes through the same transform as the corners; otherwise the
        // comparison below would mix two spaces.
        glm::vec3 inside = basis_ * insideLocal + origin_;
        glm::vec3 centroid(0.0f);
        for (const auto& p : pts_) centroid += p;
        centroid /= float(pts_.size());
        glm::vec3 n(0.0f);  // Newell's normal: robust for any convex polygon
        // Summing the cross products of neighbouring corners gives a vector along the normal with
        // twice the polygon's area as its length, wherever the origin is. The modulo closes the
        // last edge.
        for (std::size_t i = 0; i < pts_.size(); ++i) n += glm::cross(pts_[i], pts_[(i + 1) % pts_.size()]);
        // A negative dot product means the normal points towards the inside, so corner order and
        // normal are flipped together. The inside point must lie off the face's plane: on it the
        // product is zero and the caller's order stands.
        if (glm::dot(n, centroid - inside) < 0.0f) {
            std::reverse(pts_.begin(), pts_.end());
            n = -n;
        }
        // The corners must span some area, since a zero-length sum has no direction to normalise.
        n = glm::normalize(n);
        // Taken before the corners are appended, so the indices below count from this face's first
        // vertex.
        auto base = static_cast<std::uint32_t>(mesh_->vertices.size());
        for (const auto& p : pts_) {
            mesh_->vertices.push_back(p);
            mesh_->normals.push_back(n);
            mesh_->colors.push_back(color);
        }
        // A fan from the first corner: a quad gives (0, 1, 2) and (0, 2, 3), and n corners give n
        // - 2 triangles. This covers the polygon correctly because it is convex.
        for (std::uint32_t i = 1; i + 1 < pts_.size(); ++i) {
            mesh_->indices.insert(mesh_->indices.end(), {base, base + i, base + i + 1});
        }
    }

    // A convex polygon of the local xz plane extruded from local y0 to y1.
    void prism(std::span<const glm::vec2> poly, float y0, float y1, const glm::vec4& color) {
        // The average of the corners lies within a convex polygon; at half height it is a point
        // strictly inside the solid, which serves both caps and all the sides.
        glm::vec2 c(0.0f);
        for (const auto& p : poly) c += p;
        c /= float(poly.size());
        glm::vec3 inside(c.x, 0.5f * (y0 + y1), c.y);
        std::vector<glm::vec3> cap;
        // Both caps are passed in the same corner order, and face() reverses whichever one would
        // look inwards.
        for (float y : {y0, y1}) {
            cap.clear();
            for (const auto& p : poly) cap.push_back({p.x, y, p.y});
            face(cap, inside, color);
        }
        // One quad per edge, the last joining the final corner to the first.
        for (std::size_t i = 0; i < poly.size(); ++i) {
            const glm::vec2& a = poly[i];
            const glm::vec2& b = poly[(i + 1) % poly.size()];
            std::array<glm::vec3, 4> side{{{a.x, y0, a.y}, {b.x, y0, b.y}, {b.x, y1, b.y}, {a.x, y1, a.y}}};
            face(side, inside, color);
        }
    }

    // Centre and size are in the current frame, so a turned frame turns the box too.
    void box(const glm::vec3& center, const glm::vec3& size, const glm::vec4& color) {
        glm::vec3 h = size * 0.5f;
        std::array<glm::vec2, 4> rect{{{center.x - h.x, center.z - h.z},
                                       {center.x + h.x, center.z - h.z},
                                       {center.x + h.x, center.z + h.z},
                                       {center.x - h.x, center.z + h.z}}};
        prism(rect, center.y - h.y, center.y + h.y, color);
    }

    // Box given by its low and high corners.
    void slab(const glm::vec3& lo, const glm::vec3& hi, const glm::vec4& color) {
        box((lo + hi) * 0.5f, hi - lo, color);
    }

    // Cylinder along the x axis (a wheel), centred on `center`, resting on a flat side `radius` below it.
    void wheel(const glm::vec3& center, float radius, float width, const glm::vec4& color) {
        // Turns the prism axis (local y) onto x and local x straight down, replacing any frame the
        // caller had set.
        setFrame(center, {0, -1, 0}, {1, 0, 0}, {0, 0, 1});
        // Dividing by the cosine puts the flat sides, not the corners, at `radius`, and the
        // half-step start centres one side on local x, which points down. For radius 0.35 the
        // corners are at about 0.368 and the bottom side is 0.35 below the centre.
        auto ring = regularPolygon(10, radius / std::cos(kPi / 10.0f), kPi / 10.0f);
        prism(ring, -0.5f * width, 0.5f * width, color);
        // Goes back to the mesh's own axes, not to the frame before the call, so a caller using
        // its own frame must set it again.
        resetFrame();
    }

    void sphere(float radius, int subdivisions, const glm::vec4& color) {
        // The golden ratio: with it, the twelve points (±1, ±t, 0) and their rotations are the
        // corners of a regular icosahedron.
        const float t = (1.0f + std::sqrt(5.0f)) * 0.5f;
        std::vector<glm::vec3> v = {{-1, t, 0}, {1, t, 0}, {-1, -t, 0}, {1, -t, 0},
                                    {0, -1, t}, {0, 1, t}, {0, -1, -t}, {0, 1, -t},
                                    {t, 0, -1}, {t, 0, 1}, {-t, 0, -1}, {-t, 0, 1}};
        // Works on a unit sphere until the end, so each midpoint only needs normalising to land on
        // the surface.
        for (auto& p : v) p = glm::normalize(p);
        std::vector<std::array<int, 3>> tris = {{0, 11, 5}, {0, 5, 1},  {0, 1, 7},   {0, 7, 10}, {0, 10, 11},
                                                {1, 5, 9},  {5, 11, 4}, {11, 10, 2}, {10, 7, 6}, {7, 1, 8},
                                                {3, 9, 4},  {3, 4, 2},  {3, 2, 6},   {3, 6, 8},  {3, 8, 9},
                                                {4, 9, 5},  {2, 4, 11}, {6, 2, 10},  {8, 6, 7},  {9, 8, 1}};
        for (int s = 0; s < subdivisions; ++s) {
            // Two triangles share each edge; remembering its midpoint lets the second one reuse
            // the first one's vertex. A fresh map per level is enough, as split edges do not come
            // back.
            std::map<std::pair<int, int>, int> mid;
            auto midpoint = [&](int a, int b) {
                // Ordering the pair makes edge (0, 11) and edge (11, 0) the same key. It holds
                // references to a and b, which live until the lambda returns, while the map stores
                // copies.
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
            // Each triangle becomes four, one at each corner and one in the middle: 20 faces, then
            // 80, then 320.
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
            // The radius is applied only here. The inside point is the local origin, so the sphere
            // is always centred on the current frame's origin.
            std::array<glm::vec3, 3> f{v[a] * radius, v[b] * radius, v[c] * radius};
            face(f, {0, 0, 0}, color);
        }
    }

    // The caller gets a read-only view of the same mesh the Builder holds, not a copy, so parts
    // should be added before this call.
    MeshPtr finish() { return mesh_; }

private:
    std::shared_ptr<Mesh> mesh_;
    glm::mat3 basis_{1.0f};
    glm::vec3 origin_{0.0f};
    std::vector<glm::vec3> pts_;
};

}  // namespace

MeshPtr MeshFactory::box(const glm::vec3& size, const glm::vec4& color) {
    Builder b("box");
    b.box({0, 0, 0}, size, color);
    return b.finish();
}

MeshPtr MeshFactory::cylinder(float radius, float height, int segments, const glm::vec4& color) {
    Builder b("cylinder");
    // Fewer than three sides would enclose no area, so the count is raised to three.
    b.prism(regularPolygon(std::max(segments, 3), radius), -0.5f * height, 0.5f * height, color);
    return b.finish();
}

MeshPtr MeshFactory::plane(float width, float depth, const glm::vec4& color) {
    Builder b("plane");
    float x = 0.5f * width, z = 0.5f * depth;
    std::array<glm::vec3, 4> quad{{{-x, 0, -z}, {x, 0, -z}, {x, 0, z}, {-x, 0, z}}};
    // A lone quad has no interior, so a point one unit below it stands in for one and turns the
    // face up.
    b.face(quad, {0, -1, 0}, color);
    return b.finish();
}

MeshPtr MeshFactory::wedge(const glm::vec3& size, const glm::vec4& color) {
    Builder b("wedge");
    glm::vec3 h = size * 0.5f;
    // Section in the zy plane, extruded along x: local x -> z, local y -> x, local z -> y.
    b.setFrame({0, 0, 0}, {0, 0, 1}, {1, 0, 0}, {0, 1, 0});
    // A right triangle with its upright side at -z: local x is read as z and local z as height, so
    // the third corner is the top edge of the ramp.
    std::array<glm::vec2, 3> section{{{-h.z, -h.y}, {h.z, -h.y}, {-h.z, h.y}}};
    b.prism(section, -h.x, h.x, color);
    return b.finish();
}

MeshPtr MeshFactory::sphere(float radius, int subdivisions, const glm::vec4& color) {
    Builder b("sphere");
    // Four levels already make 20 * 256 = 5120 faces, each with its own three vertices.
    b.sphere(radius, std::clamp(subdivisions, 0, 4), color);
    return b.finish();
}

MeshPtr MeshFactory::cone(float radius, float height, int segments, const glm::vec4& color) {
    Builder b("cone");
    auto ring = regularPolygon(std::max(segments, 3), radius);
    float y0 = -0.5f * height;
    glm::vec3 apex(0, 0.5f * height, 0);
    // A point on the axis a quarter of the way up is inside the cone, off both the base and the
    // slanted sides.
    glm::vec3 inside(0, y0 + 0.25f * height, 0);
    std::vector<glm::vec3> base;
    base.reserve(ring.size());
    for (auto& p : ring) base.push_back({p.x, y0, p.y});
    b.face(base, inside, color);
    for (std::size_t i = 0; i < base.size(); ++i) {
        std::array<glm::vec3, 3> side{base[i], base[(i + 1) % base.size()], apex};
        b.face(side, inside, color);
    }
    return b.finish();
}

MeshPtr MeshFactory::car(const glm::vec4& bodyColor) {
    Builder b("car");
    glm::vec4 lower = mixColor(bodyColor, {0, 0, 0, 1}, 0.25f);
    b.slab({-0.95f, 0.30f, -2.0f}, {0.95f, 0.90f, 2.0f}, bodyColor);    // body
    // Sticks out 2 cm past the body on the sides and ends, so its darker faces lie in front of the
    // body's and do not flicker against them.
    b.slab({-0.97f, 0.28f, -2.02f}, {0.97f, 0.45f, 2.02f}, lower);      // sill and bumpers
    b.slab({-0.80f, 0.90f, -1.10f}, {0.80f, 1.38f, 0.70f}, kGlass);     // windows
    b.slab({-0.84f, 1.38f, -1.15f}, {0.84f, 1.50f, 0.75f}, bodyColor);  // roof
    for (float x : {-0.9f, 0.9f}) {
        // The centre is as high as the radius, so the tyres rest on y = 0.
        for (float z : {-1.3f, 1.3f}) b.wheel({x, 0.35f, z}, 0.35f, 0.30f, kTyre);
    }
    for (float s : {-1.0f, 1.0f}) {
        // Only the centre is mirrored by s, so the low corner stays low on both sides: x runs from
        // 0.70 to 1.00 on one and from -1.00 to -0.70 on the other.
        b.slab({s * 0.85f - 0.15f, 0.60f, 1.98f}, {s * 0.85f + 0.15f, 0.76f, 2.06f}, kHeadlight);
        b.slab({s * 0.80f - 0.15f, 0.62f, -2.06f}, {s * 0.80f + 0.15f, 0.76f, -1.98f}, kTaillight);
    }
    return b.finish();
}

MeshPtr MeshFactory::truck(const glm::vec4& bodyColor) {
    Builder b("truck");
    glm::vec4 cab = mixColor(bodyColor, {0, 0, 0, 1}, 0.2f);
    b.slab({-1.0f, 0.40f, -3.0f}, {1.0f, 0.72f, 3.0f}, kChassis);
    b.slab({-1.1f, 0.72f, 1.60f}, {1.1f, 2.20f, 3.0f}, cab);
    b.slab({-1.0f, 1.45f, 2.90f}, {1.0f, 2.05f, 3.06f}, kGlass);    // windscreen
    // One slab through the whole cab makes both windows; only the 4 cm beyond each side of the cab
    // shows.
    b.slab({-1.14f, 1.45f, 2.05f}, {1.14f, 2.00f, 2.75f}, kGlass);  // side windows
    b.slab({-1.12f, 0.72f, -3.0f}, {1.12f, 2.60f, 1.45f},
           bodyColor);  // cargo box: the colour seen from above
    b.slab({-1.14f, 1.10f, -2.9f}, {1.14f, 1.40f, 1.35f}, kStripeWhite);  // side stripe
    for (float x : {-1.0f, 1.0f}) {
        // Two axles at the back and one in front, six wheels in all.
        for (float z : {-2.2f, -1.2f, 2.2f}) b.wheel({x, 0.45f, z}, 0.45f, 0.36f, kTyre);
    }
    for (float s : {-1.0f, 1.0f}) {
        b.slab({s * 0.85f - 0.15f, 0.85f, 2.98f}, {s * 0.85f + 0.15f, 1.05f, 3.08f}, kHeadlight);
        b.slab({s * 0.90f - 0.12f, 0.85f, -3.08f}, {s * 0.90f + 0.12f, 1.05f, -2.98f}, kTaillight);
    }
    return b.finish();
}

namespace {

// Half width, half length and wheel radius of the ground a vehicle model covers.
struct Footprint {
    // The designs take lengths and widths mostly as fractions of w and l but keep body heights as
    // fixed numbers, so on a truck's footprint a model grows longer and wider, not taller, though
    // its wheels grow with r.
    float w, l, r;
};

// Four wheels mirrored about both axes, with the centre at the height of the radius so that they
// touch the ground.
void wheelsAt(Builder& b, float radius, float width, float x, float z) {
    for (float sx : {-x, x}) {
        for (float sz : {-z, z}) b.wheel({sx, radius, sz}, radius, width, kTyre);
    }
}

// `front` and `back` are both positive distances from the middle; `back` is negated here. Each
// lamp straddles that plane by 4 cm, so they must match where the body ends for the lamps to show.
void lightsAt(Builder& b, float x, float y0, float y1, float front, float back) {
    for (float s : {-1.0f, 1.0f}) {
        b.slab({s * x - 0.15f, y0, front - 0.04f}, {s * x + 0.15f, y1, front + 0.04f}, kHeadlight);
        b.slab({s * x - 0.15f, y0, -back - 0.04f}, {s * x + 0.15f, y1, -back + 0.04f}, kTaillight);
    }
}

// Low and wide, a glass canopy behind the middle and a wing on the tail.
void sportsCar(Builder& b, const Footprint& f, const glm::vec4& c) {
    const float w = f.w, l = f.l;
    b.slab({-w, 0.22f, -l}, {w, 0.62f, l}, c);
    // Passes through the body and shows as a 2 cm raised stripe along each side.
    b.slab({-w - 0.02f, 0.40f, -0.9f * l}, {w + 0.02f, 0.48f, 0.9f * l}, kStripeWhite);
    b.slab({-0.72f * w, 0.62f, -0.55f * l}, {0.72f * w, 0.94f, 0.22f * l}, kGlass);
    b.slab({-0.64f * w, 0.94f, -0.5f * l}, {0.64f * w, 1.02f, 0.12f * l}, c);
    for (float x : {-0.7f * w, 0.7f * w})
        b.slab({x - 0.05f, 0.62f, -0.95f * l}, {x + 0.05f, 0.84f, -0.85f * l}, kChassis);
    // The wing rests on the two struts above, whose tops are at 0.84.
    b.slab({-w, 0.84f, -l}, {w, 0.90f, -0.8f * l}, kChassis);
    wheelsAt(b, 0.9f * f.r, 0.36f, 0.92f * w, 0.62f * l);
    lightsAt(b, 0.8f * w, 0.42f, 0.54f, l, l);
}

// A cab in front, an open bed behind it.
void pickup(Builder& b, const Footprint& f, const glm::vec4& c) {
    const float w = f.w, l = f.l;
    b.slab({-w, 0.30f, -l}, {w, 0.72f, l}, c);
    b.slab({-w + 0.1f, 0.72f, -l + 0.1f}, {w - 0.1f, 0.76f, -0.05f * l}, kChassis);  // the bed's floor
    // The side walls stop at z = 0, where the cab begins and closes the bed's front.
    b.slab({-w, 0.72f, -l}, {-w + 0.1f, 1.0f, 0.0f}, c);
    b.slab({w - 0.1f, 0.72f, -l}, {w, 1.0f, 0.0f}, c);
    // The tailgate overlaps both side walls at the corners; they share a colour, so the overlap
    // does not show.
    b.slab({-w, 0.72f, -l}, {w, 1.0f, -l + 0.1f}, c);
    b.slab({-w, 0.72f, 0.55f * l}, {w, 0.86f, l}, c);  // bonnet
    b.slab({-0.94f * w, 0.72f, 0.0f}, {0.94f * w, 1.22f, 0.56f * l}, kGlass);
    b.slab({-0.96f * w, 1.22f, -0.02f * l}, {0.96f * w, 1.36f, 0.58f * l}, c);
    wheelsAt(b, f.r, 0.32f, 0.9f * w, 0.65f * l);
    lightsAt(b, 0.82f * w, 0.52f, 0.68f, l, l);
}

// A tall box with a short bonnet and a band of windows.
void van(Builder& b, const Footprint& f, const glm::vec4& c) {
    const float w = f.w, l = f.l;
    b.slab({-w, 0.30f, -l}, {w, 1.85f, 0.75f * l}, c);
    b.slab({-w, 0.30f, 0.75f * l}, {w, 0.95f, l}, c);
    // Starts just inside the tall body, which ends at 0.75 * l, and sticks out to 0.78 * l as the
    // windscreen.
    b.slab({-0.9f * w, 1.0f, 0.74f * l}, {0.9f * w, 1.65f, 0.78f * l}, kGlass);
    b.slab({-w - 0.02f, 1.15f, -0.85f * l}, {w + 0.02f, 1.6f, 0.6f * l}, kGlass);
    b.slab({-w - 0.03f, 0.70f, -0.95f * l}, {w + 0.03f, 0.82f, 0.95f * l}, kStripeWhite);
    b.slab({-w - 0.02f, 0.28f, -l - 0.02f}, {w + 0.02f, 0.45f, l + 0.02f}, kChassis);
    wheelsAt(b, f.r, 0.30f, 0.9f * w, 0.65f * l);
    lightsAt(b, 0.8f * w, 0.62f, 0.78f, l, l);
}

// High on big wheels, a spare wheel on its back.
void offRoader(Builder& b, const Footprint& f, const glm::vec4& c) {
    const float w = f.w, l = f.l, r = 1.25f * f.r;
    b.slab({-w, 0.45f, -0.95f * l}, {w, 1.15f, 0.95f * l}, c);
    b.slab({-w - 0.05f, 0.42f, -l}, {w + 0.05f, 0.62f, l}, kChassis);
    b.slab({-0.88f * w, 1.15f, -0.85f * l}, {0.88f * w, 1.65f, 0.35f * l}, kGlass);
    b.slab({-0.9f * w, 1.65f, -0.9f * l}, {0.9f * w, 1.76f, 0.4f * l}, c);
    b.slab({-0.6f * w, 0.62f, 0.95f * l}, {0.6f * w, 1.0f, 0.99f * l}, kChassis);  // grille
    // Turns the prism axis lengthwise for a wheel standing against the tail. The centre is half
    // the tyre's 0.24 thickness behind the body, so its near side just touches it: on a car, -1.9
    // - 0.12 = -2.02.
    b.setFrame({0.0f, 1.0f, -0.95f * l - 0.12f}, {1, 0, 0}, {0, 0, 1}, {0, 1, 0});
    b.prism(regularPolygon(10, 0.9f * r, kPi / 10.0f), -0.12f, 0.12f, kTyre);
    b.resetFrame();
    wheelsAt(b, r, 0.40f, 0.92f * w, 0.6f * l);
    // The body stops at 0.95 * l here, so the lamps go there and not at l.
    lightsAt(b, 0.78f * w, 0.8f, 0.98f, 0.95f * l, 0.95f * l);
}

// A long roof over the back seats and a luggage box on it.
void estate(Builder& b, const Footprint& f, const glm::vec4& c) {
    const float w = f.w, l = f.l;
    glm::vec4 lower = mixColor(c, {0, 0, 0, 1}, 0.25f);
    b.slab({-w, 0.30f, -l}, {w, 0.88f, l}, c);
    b.slab({-w - 0.02f, 0.28f, -l - 0.02f}, {w + 0.02f, 0.45f, l + 0.02f}, lower);
    b.slab({-0.82f * w, 0.88f, -0.95f * l}, {0.82f * w, 1.34f, 0.4f * l}, kGlass);
    b.slab({-0.86f * w, 1.34f, -0.97f * l}, {0.86f * w, 1.44f, 0.42f * l}, c);
    // Lightened by 55% towards white, so the luggage box stands out from the roof: a channel of
    // 0.2 becomes 0.64.
    b.slab({-0.7f * w, 1.44f, -0.8f * l}, {0.7f * w, 1.70f, 0.25f * l},
           mixColor(c, MeshFactory::kWhite, 0.55f));
    wheelsAt(b, f.r, 0.30f, 0.9f * w, 0.62f * l);
    lightsAt(b, 0.82f * w, 0.6f, 0.76f, l, l);
}

// Open wheels, a slim nose, wings at both ends and a driver in the cockpit.
void racer(Builder& b, const Footprint& f, const glm::vec4& c) {
    const float w = f.w, l = f.l;
    b.slab({-0.3f * w, 0.25f, 0.2f * l}, {0.3f * w, 0.55f, l}, c);
    b.slab({-0.75f * w, 0.25f, -0.78f * l}, {0.75f * w, 0.65f, 0.2f * l}, c);
    b.slab({-0.58f * w, 0.65f, -0.82f * l}, {0.58f * w, 1.05f, -0.18f * l}, c);  // engine cover
    b.slab({-w, 0.18f, 0.86f * l}, {w, 0.28f, 1.02f * l}, kChassis);
    for (float x : {-0.5f * w, 0.5f * w})
        b.slab({x - 0.04f, 0.65f, -0.98f * l}, {x + 0.04f, 0.86f, -0.9f * l}, kChassis);
    b.slab({-0.95f * w, 0.86f, -1.02f * l}, {0.95f * w, 0.95f, -0.84f * l}, kChassis);
    // sphere() takes no centre, so the frame is moved to place the driver's head.
    b.setFrame({0.0f, 0.8f, -0.02f * l}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1});
    b.sphere(0.22f, 1, kStripeWhite);
    b.resetFrame();
    wheelsAt(b, 0.95f * f.r, 0.46f, 0.95f * w, 0.6f * l);
}

// Rounded all over: a chamfered body, a glass dome and a small flat roof on it.
void bubbleCar(Builder& b, const Footprint& f, const glm::vec4& c) {
    const float w = f.w, l = f.l;
    // Sections across the car (x across, y up) drawn along z.
    auto along = [&](std::initializer_list<glm::vec2> section, float z0, float z1, const glm::vec4& colour) {
        // Swaps y and z, so section points read as (across, up) and the prism's two heights become
        // positions along the car. This mirrors space, which face() corrects for.
        b.setFrame({0, 0, 0}, {1, 0, 0}, {0, 0, 1}, {0, 1, 0});
        std::vector<glm::vec2> pts(section);
        b.prism(pts, z0, z1, colour);
        // lightsAt draws in the current frame, so it must be back to the mesh's axes by then.
        b.resetFrame();
    };
    along({{-0.8f * w, 0.28f},
           {0.8f * w, 0.28f},
           {w, 0.5f},
           {w, 0.85f},
           {0.8f * w, 1.0f},
           {-0.8f * w, 1.0f},
           {-w, 0.85f},
           {-w, 0.5f}},
          -0.82f * l, 0.82f * l, c);
    // A narrower, lower section closes each end, giving the body a stepped taper.
    for (float s : {-1.0f, 1.0f}) {
        along({{-0.6f * w, 0.34f},
               {0.6f * w, 0.34f},
               {0.8f * w, 0.5f},
               {0.8f * w, 0.8f},
               {0.6f * w, 0.9f},
               {-0.6f * w, 0.9f},
               {-0.8f * w, 0.8f},
               {-0.8f * w, 0.5f}},
              s > 0 ? 0.82f * l : -l, s > 0 ? l : -0.82f * l, c);
    }
    // The glass narrows upwards from 0.8 * w to 0.62 * w, exactly where the roof section begins.
    along({{-0.8f * w, 1.0f}, {0.8f * w, 1.0f}, {0.62f * w, 1.38f}, {-0.62f * w, 1.38f}}, -0.6f * l,
          0.35f * l, kGlass);
    along({{-0.62f * w, 1.38f}, {0.62f * w, 1.38f}, {0.55f * w, 1.48f}, {-0.55f * w, 1.48f}}, -0.56f * l,
          0.3f * l, c);
    wheelsAt(b, 0.85f * f.r, 0.28f, 0.86f * w, 0.6f * l);
    lightsAt(b, 0.6f * w, 0.55f, 0.72f, l, l);
}

// A pickup's body lifted high over huge wheels.
void monsterTruck(Builder& b, const Footprint& f, const glm::vec4& c) {
    const float w = f.w, l = f.l, r = 1.7f * f.r;
    b.slab({-0.6f * w, 0.5f, -0.9f * l}, {0.6f * w, 0.75f, 0.9f * l}, kChassis);
    // Four struts rise from the chassis top at 0.75 and run 3 cm into the body, whose underside is
    // at 0.95, so no gap shows.
    for (float x : {-0.5f * w, 0.5f * w}) {
        for (float z : {-0.6f * l, 0.6f * l})
            b.slab({x - 0.08f, 0.75f, z - 0.08f}, {x + 0.08f, 0.98f, z + 0.08f}, kPost);
    }
    b.slab({-w, 0.95f, -0.95f * l}, {w, 1.45f, 0.95f * l}, c);
    b.slab({-0.85f * w, 1.45f, -0.5f * l}, {0.85f * w, 1.85f, 0.3f * l}, kGlass);
    b.slab({-0.88f * w, 1.85f, -0.55f * l}, {0.88f * w, 1.97f, 0.33f * l}, c);
    wheelsAt(b, r, 0.55f, w + 0.05f, 0.6f * l);
    lightsAt(b, 0.75f * w, 1.1f, 1.3f, 0.95f * l, 0.95f * l);
}

}  // namespace

MeshPtr MeshFactory::vehicle(int model, const glm::vec4& bodyColor, bool truck) {
    using Design = void (*)(Builder&, const Footprint&, const glm::vec4&);
    // Indexed by model, in the same order as kNames; both must change together when a model is
    // added. Entry 0 is null because the check below returns before it could be called.
    static constexpr Design kDesigns[kVehicleModels] = {nullptr, sportsCar, pickup,    van,         offRoader,
                                                        estate,  racer,     bubbleCar, monsterTruck};
    // Model 0 and any index out of range give the plain car or truck. The parameter hides the
    // function of the same name, hence the qualified call.
    if (model <= 0 || model >= kVehicleModels) return truck ? MeshFactory::truck(bodyColor) : car(bodyColor);
    static const char* const kNames[kVehicleModels] = {
        "car", "sportsCar", "pickup", "van", "offRoader", "estate", "racer", "bubbleCar", "monsterTruck"};
    Builder b(kNames[model]);
    // Half the body width and length and the wheel radius of the plain truck or car, so each
    // design starts from the same ground size.
    const Footprint f = truck ? Footprint{1.1f, 3.0f, 0.45f} : Footprint{0.95f, 2.0f, 0.35f};
    kDesigns[model](b, f, bodyColor);
    return b.finish();
}

MeshPtr MeshFactory::parkingSpot(const glm::vec4& color, SpotShape shape, float size) {
    Builder b("parkingSpot");
    float h = 0.5f * size;
    float border = 0.1f * size;
    float floorTop = 0.02f, markTop = 0.06f;
    // The floor is the spot's colour taken 60% towards white, so the full-colour frame and mark
    // stand out on it.
    b.slab({-h, 0.0f, -h}, {h, floorTop, h}, mixColor(color, kWhite, 0.6f));
    // Frame: two full-width sides and two short ones between them.
    b.slab({-h, floorTop, h - border}, {h, markTop, h}, color);
    b.slab({-h, floorTop, -h}, {h, markTop, -h + border}, color);
    // Shortened by the border at both ends, so the four sides meet without overlapping.
    b.slab({-h, floorTop, -h + border}, {-h + border, markTop, h - border}, color);
    b.slab({h - border, floorTop, -h + border}, {h, markTop, h - border}, color);
    // The farthest any outline reaches is the diamond's tip at 1.2 * 0.28 = 0.336 * size, inside
    // the frame's inner edge at 0.4 * size.
    std::vector<glm::vec2> mark = shapeOutline(shape, 0.28f * size);
    b.prism(mark, floorTop, markTop, color);
    return b.finish();
}

MeshPtr MeshFactory::glyph(SpotShape shape, float size, bool plate) {
    Builder b("glyph");
    float base = 0.0f;
    if (plate) {
        // Lifts the shape onto the plate's top; without a plate it starts at y = 0.
        base = 0.03f;
        b.prism(regularPolygon(24, 0.5f * size), 0.0f, base, kGlyphPlate);
    }
    b.prism(shapeOutline(shape, 0.3f * size), base, base + 0.03f, kGlyphInk);
    return b.finish();
}

MeshPtr MeshFactory::coin(float radius, const glm::vec4& color) {
    Builder b("coin");
    glm::vec4 relief = mixColor(color, {0, 0, 0, 1}, 0.18f);
    // Local y (the prism axis) -> z, so the faces look along ±z.
    b.setFrame({0, 0, 0}, {1, 0, 0}, {0, 0, 1}, {0, -1, 0});
    b.prism(regularPolygon(16, radius), -0.1f * radius, 0.1f * radius, color);
    // Thicker than the disc, so it stands out on both faces: for radius 0.5, 0.07 against 0.05
    // from the middle. The turn of half a side sets its corners between the disc's.
    b.prism(regularPolygon(16, 0.7f * radius, kPi / 16.0f), -0.14f * radius, 0.14f * radius, relief);
    return b.finish();
}

MeshPtr MeshFactory::key(const glm::vec4& color) {
    Builder b("key");
    const float thick = 0.06f;
    // Ring (the bow): twelve sectors of an annulus, each a convex quad prism along z.
    b.setFrame({-0.32f, 0, 0}, {1, 0, 0}, {0, 0, 1}, {0, -1, 0});
    const int sectors = 12;
    const float inner = 0.10f, outer = 0.20f;
    // A ring is not convex, so it cannot be one prism. The last sector ends at a full turn and
    // meets the first.
    for (int i = 0; i < sectors; ++i) {
        float a0 = 2.0f * kPi * float(i) / sectors, a1 = 2.0f * kPi * float(i + 1) / sectors;
        std::array<glm::vec2, 4> q{{{inner * std::cos(a0), inner * std::sin(a0)},
                                    {outer * std::cos(a0), outer * std::sin(a0)},
                                    {outer * std::cos(a1), outer * std::sin(a1)},
                                    {inner * std::cos(a1), inner * std::sin(a1)}}};
        b.prism(q, -thick, thick, color);
    }
    // The slabs below are given in mesh axes, without the ring's offset and turn.
    b.resetFrame();
    // Starts at -0.13, 1 cm inside the ring's outer edge at -0.32 + 0.20 = -0.12, so the two join.
    b.slab({-0.13f, -0.045f, -thick}, {0.55f, 0.045f, thick}, color);  // shaft
    b.slab({0.36f, -0.20f, -thick}, {0.44f, -0.045f, thick}, color);   // bit
    b.slab({0.47f, -0.16f, -thick}, {0.55f, -0.045f, thick}, color);
    return b.finish();
}

MeshPtr MeshFactory::hurdle(float width) {
    Builder b("hurdle");
    float h = 0.5f * width;
    for (float s : {-1.0f, 1.0f}) {
        // Half a post in from the end, so the post's outer face is at half the width; only the
        // foot reaches 2 cm further.
        float x = s * (h - 0.08f);
        b.slab({x - 0.08f, 0.0f, -0.08f}, {x + 0.08f, 1.1f, 0.08f}, kPost);
        b.slab({x - 0.1f, 0.0f, -0.4f}, {x + 0.1f, 0.08f, 0.4f}, kPost);  // foot
    }
    // Two rails between the posts, in alternating red and white blocks.
    const float inner = h - 0.16f;
    // Blocks of about half a metre, at least three. Setting the lowest bit makes an even count
    // odd, so both ends are red: width 3 gives 2.68 / 0.5, rounded to 5, while width 3.5 gives 6,
    // raised to 7.
    const int blocks = std::max(3, int(std::round(2.0f * inner / 0.5f)) | 1);
    // Stretches or shrinks the blocks to fill the gap between the posts exactly; 0.536 each for
    // width 3.
    const float step = 2.0f * inner / float(blocks);
    for (float y : {0.55f, 0.9f}) {
        for (int i = 0; i < blocks; ++i) {
            float x0 = -inner + step * float(i);
            b.slab({x0, y - 0.09f, -0.05f}, {x0 + step, y + 0.09f, 0.05f}, i % 2 ? kStripeWhite : kStripeRed);
        }
    }
    return b.finish();
}
