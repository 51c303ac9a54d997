/*
 * Checks LineRenderer's point list and the ribbon mesh it bakes from it. The tests set points,
 * widths and colours, then call bakeMesh with a camera position and inspect the resulting
 * vertices, normals, colours and triangle order. Vertices come in pairs, one for each edge of the
 * ribbon, and several tests depend on that layout. The others cover the handling of bad indices,
 * the switch between world and local space, and the conditions for being visible.
 */
#include "platform/render/LineRenderer.h"

#include <gtest/gtest.h>

#include "platform/core/Engine.h"
#include "platform/log/Log.h"

namespace {

void expectVec(const glm::vec3& a, const glm::vec3& b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

void expectColor(const glm::vec4& a, const glm::vec4& b) {
    for (int k = 0; k < 4; ++k) EXPECT_NEAR(a[k], b[k], 1e-4f);
}

// Far enough above that every point of a small line sees it straight overhead.
const glm::vec3 kCameraAbove{0.0f, 1e5f, 0.0f};

}  // namespace

TEST(LineRendererTest, PositionsGrowKeepAndRefuseOutOfRange) {
    Engine engine;
    auto& line = GameObject::create("route").addComponent<LineRenderer>();
    EXPECT_EQ(line.positionCount(), 0);

    line.setPositionCount(2);
    line.setPosition(0, {1, 0, 1});
    line.setPosition(1, {2, 0, 2});
    line.setPositionCount(3);  // drawing adds a marker: old points stay, the new one starts at 0
    expectVec(line.getPosition(0), {1, 0, 1});
    expectVec(line.getPosition(1), {2, 0, 2});
    expectVec(line.getPosition(2), {0, 0, 0});

    // Capturing starts after the valid calls, so the three lines counted below come from the three
    // bad calls alone, one error each.
    LogCapture log;
    line.setPosition(3, {9, 9, 9});
    // An index out of range logs an error and yields the zero vector, so callers get a usable
    // value and not an exception.
    expectVec(line.getPosition(-1), {0, 0, 0});
    // A negative count is reported and then leaves the line empty: the three earlier points are
    // gone, as the count of 0 below shows.
    line.setPositionCount(-4);
    EXPECT_EQ(log.lines().size(), 3u);
    for (const auto& l : log.lines()) EXPECT_EQ(l.level, LogLevel::Error);
    EXPECT_EQ(line.positionCount(), 0);

    line.setPositions({{0, 0, 0}, {0, 0, 5}});
    EXPECT_EQ(line.positionCount(), 2);
    expectVec(line.getPosition(1), {0, 0, 5});
    // Shrinking drops points from the end and keeps the first ones.
    line.setPositionCount(1);
    expectVec(line.getPosition(0), {0, 0, 0});
}

TEST(LineRendererTest, WidthAndColourRunAlongTheLengthOfTheLine) {
    Engine engine;
    auto& line = GameObject::create("route").addComponent<LineRenderer>();
    line.startWidth = 1.0f;
    line.endWidth = 0.2f;
    line.widthMultiplier = 0.5f;
    line.startColor = {1, 0, 0, 1};
    line.endColor = {0, 0, 1, 0};
    // The middle point sits a quarter of the way along: width and colour follow length, not index.
    line.setPositions({{0, 0, 0}, {1, 0, 0}, {4, 0, 0}});

    Mesh ribbon;
    line.bakeMesh(ribbon, kCameraAbove);
    // Three points give 3 · 2 = 6 vertices, and two segments of two triangles each give 2 · 2 · 3
    // = 12 indices.
    ASSERT_EQ(ribbon.vertices.size(), 6u);
    ASSERT_EQ(ribbon.indices.size(), 12u);
    // Width is interpolated by length and then scaled by the multiplier. At a quarter of the way
    // it is (1 + 0.25 · (0.2 - 1)) · 0.5 = 0.8 · 0.5 = 0.4; going by index, the halfway value
    // would be 0.3.
    const float widths[] = {0.5f, 0.4f, 0.1f};
    const glm::vec4 colors[] = {{1, 0, 0, 1}, {0.75f, 0, 0.25f, 0.75f}, {0, 0, 1, 0}};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const glm::vec3& l = ribbon.vertices[2 * i];
        const glm::vec3& r = ribbon.vertices[2 * i + 1];
        EXPECT_NEAR(glm::distance(l, r), widths[i], 1e-4f);
        // The pair must be centred on its point, so the width spreads equally to both sides.
        expectVec((l + r) * 0.5f, line.getPosition(i));
        EXPECT_NEAR(l.y, 0.0f, 1e-4f);  // seen from above, a line on the ground lies flat
        expectColor(ribbon.colors[2 * i], colors[i]);
        expectColor(ribbon.colors[2 * i + 1], colors[i]);
    }
    // The ribbon faces the camera, and its triangles are wound the same way.
    for (const auto& n : ribbon.normals) expectVec(n, {0, 1, 0});
    for (std::size_t t = 0; t < ribbon.indices.size(); t += 3) {
        const glm::vec3& a = ribbon.vertices[ribbon.indices[t]];
        const glm::vec3& b = ribbon.vertices[ribbon.indices[t + 1]];
        const glm::vec3& c = ribbon.vertices[ribbon.indices[t + 2]];
        // The cross product of the triangle's edges points up, the same way as the normals checked
        // above.
        EXPECT_GT(glm::cross(b - a, c - a).y, 0.0f) << "triangle " << t / 3;
    }
}

TEST(LineRendererTest, MitredBendKeepsTheWidthOfBothLegs) {
    Engine engine;
    auto& o = GameObject::create("route");
    o.transform().setEulerAngles({-90, 0, 0});  // looks up: the ribbon lies flat whatever the camera
    auto& line = o.addComponent<LineRenderer>();
    line.alignment = LineAlignment::TransformZ;
    line.startWidth = line.endWidth = 1.0f;
    line.setPositions({{0, 0, 0}, {4, 0, 0}, {4, 0, 4}});
    Mesh ribbon;
    // The camera stands far off to one side, so a ribbon that turned towards it would not lie
    // flat; with TransformZ its position must not matter.
    line.bakeMesh(ribbon, {100, 3, -50});
    for (const auto& n : ribbon.normals) expectVec(n, {0, 1, 0});
    ASSERT_EQ(ribbon.vertices.size(), 6u);
    // At the right-angle bend the two edge vertices sit on the diagonal, half a width from each leg.
    for (int k = 2; k < 4; ++k) {
        glm::vec3 off = ribbon.vertices[k] - glm::vec3(4, 0, 0);
        // A half width of 0.5 along both axes puts each mitre vertex 0.5 · √2, about 0.707, from
        // the bend point.
        EXPECT_NEAR(std::abs(off.x), 0.5f, 1e-4f);
        EXPECT_NEAR(std::abs(off.z), 0.5f, 1e-4f);
    }

    line.numCornerVertices = 3;
    line.bakeMesh(ribbon, {100, 3, -50});
    EXPECT_EQ(ribbon.vertices.size(), 2u + 2u * 5u + 2u);  // five pairs fan round the bend
    // Indices 2 to 11 are the five pairs at the bend. With a rounded corner they lie on a circle
    // of half the width, unlike the mitred pair, which reaches further out.
    for (std::size_t i = 2; i < 12; ++i)
        EXPECT_NEAR(glm::distance(ribbon.vertices[i], {4, 0, 0}), 0.5f, 1e-4f);
}

TEST(LineRendererTest, LocalSpaceLineMovesWithItsObject) {
    Engine engine;
    auto& o = GameObject::create("route");
    auto& line = o.addComponent<LineRenderer>();
    line.startWidth = line.endWidth = 0.4f;
    line.setPositions({{0, 0, 0}, {0, 0, 10}});
    Bounds world = line.bounds();
    // The box is padded by half the width, 0.2, on every axis, including y, where the line itself
    // has no extent.
    expectVec(world.min(), {-0.2f, -0.2f, -0.2f});
    expectVec(world.max(), {0.2f, 0.2f, 10.2f});

    o.transform().setPosition({5, 0, 0});
    expectVec(line.worldPosition(1), {0, 0, 10});  // world-space points stay put
    // The stored points do not change, only their meaning: (0, 0, 10) is now relative to the
    // object at (5, 0, 0).
    line.useWorldSpace = false;
    expectVec(line.worldPosition(1), {5, 0, 10});
    expectVec(line.bounds().center, {5, 0, 5});
}

TEST(LineRendererTest, VisibleOnlyWhenEnabledActiveAndWithTwoPoints) {
    Engine engine;
    auto& o = GameObject::create("route");
    auto& line = o.addComponent<LineRenderer>();
    line.setPositions({{0, 0, 0}});
    EXPECT_FALSE(line.isVisible());
    // The added point starts at the origin, on top of the first one. The line still counts as
    // visible, so visibility depends on the number of points and not on length.
    line.setPositionCount(2);
    EXPECT_TRUE(line.isVisible());
    line.setEnabled(false);
    EXPECT_FALSE(line.isVisible());
    line.setEnabled(true);
    o.setActive(false);
    EXPECT_FALSE(line.isVisible());
    o.setActive(true);
    EXPECT_TRUE(line.isVisible());

    Mesh ribbon;
    line.setPositionCount(1);
    // Visibility and baking agree on the lower limit: one point yields an empty mesh.
    line.bakeMesh(ribbon, kCameraAbove);
    EXPECT_TRUE(ribbon.vertices.empty());
    EXPECT_TRUE(ribbon.indices.empty());
}
