#pragma once
// Checks every mesh the engine or the game makes must pass: a closed solid is watertight, every face is
// wound outwards, volumes add up.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <numeric>
#include <tuple>
#include <vector>

#include "platform/render/Mesh.h"

namespace mesh_checks {

using Key = std::tuple<long, long, long>;
inline Key keyOf(const glm::vec3& p) {
    return {std::lround(p.x * 1e4f), std::lround(p.y * 1e4f), std::lround(p.z * 1e4f)};
}

inline glm::vec3 faceNormal(const Mesh& m, std::size_t t) {
    const glm::vec3& a = m.vertices[m.indices[t]];
    const glm::vec3& b = m.vertices[m.indices[t + 1]];
    const glm::vec3& c = m.vertices[m.indices[t + 2]];
    return glm::cross(b - a, c - a);
}

// Triangles joined by shared corner positions (flat shading duplicates vertices, so positions count).
inline std::vector<int> components(const Mesh& m) {
    std::size_t tris = m.indices.size() / 3;
    std::vector<int> parent(tris);
    std::iota(parent.begin(), parent.end(), 0);
    auto find = [&](int x) {
        while (parent[x] != x) x = parent[x] = parent[parent[x]];
        return x;
    };
    std::map<Key, int> owner;
    for (std::size_t t = 0; t < tris; ++t) {
        for (int k = 0; k < 3; ++k) {
            auto [it, fresh] = owner.emplace(keyOf(m.vertices[m.indices[3 * t + k]]), int(t));
            if (!fresh) parent[find(int(t))] = find(it->second);
        }
    }
    std::vector<int> out(tris);
    for (std::size_t t = 0; t < tris; ++t) out[t] = find(int(t));
    return out;
}

// Whether some triangle lies above p, as a camera looking straight down would see it.
inline bool coveredFromAbove(const Mesh& m, const glm::vec3& p) {
    for (std::size_t t = 0; t < m.indices.size(); t += 3) {
        const glm::vec3& a = m.vertices[m.indices[t]];
        const glm::vec3& b = m.vertices[m.indices[t + 1]];
        const glm::vec3& c = m.vertices[m.indices[t + 2]];
        glm::vec2 e0(b.x - a.x, b.z - a.z), e1(c.x - a.x, c.z - a.z), q(p.x - a.x, p.z - a.z);
        float det = e0.x * e1.y - e0.y * e1.x;
        if (std::abs(det) < 1e-9f) continue;  // seen edge-on from above
        float u = (q.x * e1.y - q.y * e1.x) / det;
        float v = (e0.x * q.y - e0.y * q.x) / det;
        if (u < 0.0f || v < 0.0f || u + v > 1.0f) continue;
        if (a.y + u * (b.y - a.y) + v * (c.y - a.y) > p.y + 1e-4f) return true;
    }
    return false;
}

struct MeshCase {
    const char* name;
    MeshPtr mesh;
    bool closed;   // a solid: every edge met once in each direction
    bool convex;   // every face looks away from the centre of its box
    float volume;  // expected, or 0 when not checked
};

inline void expectWellFormed(const std::vector<MeshCase>& meshes) {
    for (const auto& c : meshes) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(c.mesh);
        const Mesh& m = *c.mesh;
        ASSERT_FALSE(m.indices.empty());
        ASSERT_EQ(m.indices.size() % 3, 0u);
        ASSERT_EQ(m.normals.size(), m.vertices.size());
        ASSERT_EQ(m.colors.size(), m.vertices.size());
        for (auto i : m.indices) ASSERT_LT(i, m.vertices.size());
        for (const auto& n : m.normals) ASSERT_NEAR(glm::length(n), 1.0f, 1e-4f);
        for (const auto& col : m.colors) {
            for (int k = 0; k < 4; ++k) ASSERT_TRUE(col[k] >= 0.0f && col[k] <= 1.0f);
        }

        // Each triangle has an area and is wound the way its vertices' normals point.
        for (std::size_t t = 0; t < m.indices.size(); t += 3) {
            glm::vec3 n = faceNormal(m, t);
            ASSERT_GT(glm::length(n), 1e-7f) << "degenerate triangle " << t / 3;
            for (int k = 0; k < 3; ++k) {
                ASSERT_GT(glm::dot(glm::normalize(n), m.normals[m.indices[t + k]]), 0.999f)
                    << "triangle " << t / 3;
            }
        }

        if (c.convex) {
            glm::vec3 center(0.0f);  // the mean of a convex solid's corners lies inside it
            for (const auto& v : m.vertices) center += v;
            center /= float(m.vertices.size());
            for (std::size_t t = 0; t < m.indices.size(); t += 3) {
                glm::vec3 mid =
                    (m.vertices[m.indices[t]] + m.vertices[m.indices[t + 1]] + m.vertices[m.indices[t + 2]]) /
                    3.0f;
                ASSERT_GT(glm::dot(mid - center, faceNormal(m, t)), 0.0f) << "inward triangle " << t / 3;
            }
        }

        if (c.closed) {
            std::map<std::pair<Key, Key>, int> edges;
            for (std::size_t t = 0; t < m.indices.size(); t += 3) {
                for (int k = 0; k < 3; ++k) {
                    Key a = keyOf(m.vertices[m.indices[t + k]]);
                    Key b = keyOf(m.vertices[m.indices[t + (k + 1) % 3]]);
                    edges[{a, b}] += 1;
                }
            }
            for (const auto& [edge, count] : edges) {
                auto back = edges.find({edge.second, edge.first});
                ASSERT_TRUE(back != edges.end() && back->second == count) << "open edge";
            }
            // Outward faces give each closed piece a positive volume (an inside-out piece, a negative one).
            std::map<int, double> volumes;
            auto piece = components(m);
            for (std::size_t t = 0; t < m.indices.size(); t += 3) {
                const glm::vec3& a = m.vertices[m.indices[t]];
                const glm::vec3& b = m.vertices[m.indices[t + 1]];
                const glm::vec3& d = m.vertices[m.indices[t + 2]];
                volumes[piece[t / 3]] += glm::dot(a, glm::cross(b, d)) / 6.0;
            }
            double total = 0.0;
            for (const auto& [id, v] : volumes) {
                ASSERT_GT(v, 1e-6) << "inside-out piece";
                total += v;
            }
            if (c.volume > 0.0f) {
                EXPECT_NEAR(total, c.volume, 1e-3);
            }
        }
    }
}

}  // namespace mesh_checks
