/*
 * Checks the world-space box a mesh renderer reports and when it counts as visible. The renderer
 * takes its mesh from a MeshFilter on the same object and places it by the object's transform,
 * parents included. The tests move, turn and scale the object and compare the box with sizes
 * worked out by hand.
 */
#include "platform/render/MeshRenderer.h"

#include <gtest/gtest.h>

#include "platform/core/Engine.h"
#include "platform/render/MeshFactory.h"

namespace {
void expectVec(const glm::vec3& a, const glm::vec3& b) {
    EXPECT_NEAR(a.x, b.x, 1e-4f);
    EXPECT_NEAR(a.y, b.y, 1e-4f);
    EXPECT_NEAR(a.z, b.z, 1e-4f);
}
}  // namespace

TEST(MeshRendererTest, BoundsFollowTheTransformedMesh) {
    Engine engine;
    auto& o = GameObject::create("crate");
    auto& renderer = o.addComponent<MeshRenderer>();
    // No mesh yet: a point at the object, and nothing to draw.
    o.transform().setPosition({1, 2, 3});
    expectVec(renderer.bounds().center, {1, 2, 3});
    expectVec(renderer.bounds().extents, {0, 0, 0});
    EXPECT_FALSE(renderer.isVisible());

    o.addComponent<MeshFilter>().mesh = MeshFactory::box({2, 1, 4});
    EXPECT_TRUE(renderer.isVisible());
    // Extents are half sizes: the 2 x 1 x 4 box gives 1, 0.5 and 2.
    expectVec(renderer.bounds().extents, {1, 0.5f, 2});

    // A quarter turn about y swaps the box's x and z; scale stretches it.
    o.transform().setEulerAngles({0, 90, 0});
    o.transform().setLocalScale({1, 2, 1});
    expectVec(renderer.bounds().center, {1, 2, 3});
    // The half sizes (1, 0.5, 2) become (1, 1, 2) when y doubles, then x and z trade places.
    expectVec(renderer.bounds().extents, {2, 1, 1});

    // 45 degrees: the corners reach out by half the diagonal.
    o.transform().setLocalScale({1, 1, 1});
    o.transform().setEulerAngles({0, 45, 0});
    // Half sizes 1 and 2 each add their share along a world axis, 3 / 1.414 or about 2.12; y is
    // untouched by a turn about itself.
    float reach = (1.0f + 2.0f) / std::sqrt(2.0f);
    expectVec(renderer.bounds().extents, {reach, 0.5f, reach});

    renderer.setEnabled(false);
    EXPECT_FALSE(renderer.isVisible());
}

TEST(MeshRendererTest, FollowsParentAndNoticesALateMeshFilter) {
    Engine engine;
    auto& parent = GameObject::create("vehicle");
    auto& body = GameObject::create("body");
    body.transform().setParent(&parent.transform());
    body.transform().setLocalPosition({0, 1, 0});
    auto& renderer = body.addComponent<MeshRenderer>();
    // Asking before the filter exists matters: a null answer must not be remembered once the
    // filter arrives.
    EXPECT_EQ(renderer.mesh(), nullptr);
    auto mesh = MeshFactory::sphere(0.5f);
    body.addComponent<MeshFilter>().mesh = mesh;
    EXPECT_EQ(renderer.mesh(), mesh);
    parent.transform().setPosition({10, 0, 0});
    expectVec(renderer.bounds().center, {10, 1, 0});
    parent.setActive(false);
    EXPECT_FALSE(renderer.isVisible());
}
