/*
 * Checks the shapes of the game's generated models by reading their triangles directly. One test
 * hands the models to a shared well-formedness check. The others walk the index list three at a
 * time, keep the faces that point up, and add up their areas to judge which colour dominates a
 * vehicle from above and whether the parking marks can be told apart.
 */
#include "content/art/GameMeshes.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/render/MeshChecks.h"

namespace {

using namespace mesh_checks;

const glm::vec4 kRed{0.9f, 0.15f, 0.1f, 1.0f};
const glm::vec4 kBlue{0.1f, 0.3f, 0.9f, 1.0f};

}  // namespace

TEST(GameMeshesTest, EveryModelIsWellFormed) {
    expectWellFormed({
        {"car", GameMeshes::car(kBlue), true, false, 0.0f},
        {"truck", GameMeshes::truck(kRed), true, false, 0.0f},
        {"spot circle", GameMeshes::parkingSpot(kBlue, SpotShape::Circle), true, false, 0.0f},
        {"spot square", GameMeshes::parkingSpot(kBlue, SpotShape::Square), true, false, 0.0f},
        {"spot triangle", GameMeshes::parkingSpot(kBlue, SpotShape::Triangle), true, false, 0.0f},
        {"spot diamond", GameMeshes::parkingSpot(kBlue, SpotShape::Diamond, 5.0f), true, false, 0.0f},
        {"coin", GameMeshes::coin(), true, false, 0.0f},
        {"key", GameMeshes::key(), true, false, 0.0f},
        {"hurdle", GameMeshes::hurdle(), true, false, 0.0f},
        {"narrow hurdle", GameMeshes::hurdle(1.0f), true, false, 0.0f},
    });
}

TEST(GameMeshesTest, VehiclesStandOnTheGroundLieAlongZAndShowTheirColourFromAbove) {
    // The body colour is the one given to the model's maker, and so the one expected back as the
    // largest area.
    struct Vehicle {
        const char* name;
        MeshPtr mesh;
        glm::vec4 body;
    };
    const Vehicle vehicles[] = {{"car", GameMeshes::car(kBlue), kBlue},
                                {"truck", GameMeshes::truck(kRed), kRed}};
    for (const auto& v : vehicles) {
        SCOPED_TRACE(v.name);
        const Mesh& m = *v.mesh;
        Bounds b = m.bounds();
        EXPECT_NEAR(b.min().y, 0.0f, 1e-4f);
        EXPECT_GT(b.size().z, 1.5f * b.size().x);  // long along forward
        // From a camera above, the largest uncovered upward area is the vehicle's own colour.
        std::map<std::array<float, 4>, float> upArea;
        for (std::size_t t = 0; t < m.indices.size(); t += 3) {
            glm::vec3 n = faceNormal(m, t);
            // Keeps faces tilted less than about 26 degrees from level, since the cosine of that
            // angle is 0.9.
            if (glm::normalize(n).y < 0.9f) continue;
            glm::vec3 mid =
                (m.vertices[m.indices[t]] + m.vertices[m.indices[t + 1]] + m.vertices[m.indices[t + 2]]) /
                3.0f;
            // Only the middle of the triangle is tested, so a triangle counts with its whole area
            // or not at all.
            if (coveredFromAbove(m, mid)) continue;
            const glm::vec4& col = m.colors[m.indices[t]];
            // The normal is not of unit length: its length is twice the triangle's area, hence the
            // half. The map's key is the exact colour, so even a slight shade is summed apart.
            upArea[{col.r, col.g, col.b, col.a}] += 0.5f * glm::length(n);
        }
        auto most = std::max_element(upArea.begin(), upArea.end(),
                                     [](const auto& a, const auto& b) { return a.second < b.second; });
        // With no upward face left the map is empty, and reading the largest entry would be
        // invalid.
        ASSERT_NE(most, upArea.end());
        EXPECT_EQ(most->first, (std::array<float, 4>{v.body.r, v.body.g, v.body.b, v.body.a}));
    }
}

TEST(GameMeshesTest, ParkingSpotShapesDifferFromEachOther) {
    // The mark is the top layer of the spot inside its frame: compare its area and its width along x.
    struct Mark {
        float area = 0.0f;
        float halfWidth = 0.0f;
    };
    // Measures one shape's mark. The spots share colour and size, so a difference in the figures
    // comes from the shape.
    auto markOf = [](SpotShape shape) {
        MeshPtr mesh = GameMeshes::parkingSpot(kRed, shape, 3.0f);
        const Mesh& m = *mesh;
        float top = m.bounds().max().y;
        Mark mark;
        for (std::size_t t = 0; t < m.indices.size(); t += 3) {
            glm::vec3 n = faceNormal(m, t);
            if (glm::normalize(n).y < 0.99f) continue;
            bool inner = true;
            for (int k = 0; k < 3; ++k) {
                const glm::vec3& p = m.vertices[m.indices[t + k]];
                // All three corners must lie at the top height and within 1.2 of the centre along
                // x and z; a triangle that reaches farther belongs to the frame and is left out.
                inner = inner && std::abs(p.y - top) < 1e-4f && std::abs(p.x) < 1.2f && std::abs(p.z) < 1.2f;
            }
            if (!inner) continue;
            mark.area += 0.5f * glm::length(n);
            for (int k = 0; k < 3; ++k)
                mark.halfWidth = std::max(mark.halfWidth, std::abs(m.vertices[m.indices[t + k]].x));
        }
        return mark;
    };
    const SpotShape shapes[] = {SpotShape::Circle, SpotShape::Square, SpotShape::Triangle,
                                SpotShape::Diamond};
    std::vector<Mark> marks;
    for (auto s : shapes) marks.push_back(markOf(s));
    for (std::size_t i = 0; i < marks.size(); ++i) {
        EXPECT_GT(marks[i].area, 0.5f) << "shape " << i << " has no visible mark";
        for (std::size_t j = i + 1; j < marks.size(); ++j) {
            // Either measure is enough. A square of side 1 and the same square turned by 45
            // degrees both have area 1, but their half widths are 0.5 and about 0.71, so they
            // still count as different.
            bool differ = std::abs(marks[i].area - marks[j].area) > 0.1f ||
                          std::abs(marks[i].halfWidth - marks[j].halfWidth) > 0.1f;
            EXPECT_TRUE(differ) << "shapes " << i << " and " << j << " look alike";
        }
    }
}
