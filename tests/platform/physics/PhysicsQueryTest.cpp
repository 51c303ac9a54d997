/*
 * Casts rays and overlap spheres into small scenes of boxes and spheres and checks which colliders
 * come back, in what order and at what distance. Each test makes its own Engine before any object,
 * then places colliders and queries them, mostly without running a step. Most rays run straight
 * down from a height of 10, so an expected distance is 10 minus the height of the surface hit.
 * Later tests change transforms or collider fields between queries, to pin down when a query must
 * see the change.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/core/Engine.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"

using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

// The collider is centred on the object, so with the default size its faces lie 0.5 from the given
// position. The returned reference also gives access to the object and its transform.
BoxCollider& box(const char* name, glm::vec3 position, glm::vec3 size = glm::vec3(1.0f)) {
    auto& o = GameObject::create(name);
    o.transform().setPosition(position);
    auto& b = o.addComponent<BoxCollider>();
    b.size = size;
    return b;
}

// Runs down the line x = 0, z = 0. A unit box centred at height h on that line is hit at distance
// 10 - (h + 0.5).
const Ray kDown({0.0f, 10.0f, 0.0f}, {0.0f, -1.0f, 0.0f});

}  // namespace

TEST(PhysicsQueryTest, RayPicksTheNearestOfTwoStackedObjects) {
    Engine engine;
    box("lower", {0.0f, 0.0f, 0.0f});
    auto& upper = box("upper", {0.0f, 2.0f, 0.0f});
    auto hit = Physics::raycast(kDown);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->collider, &upper);
    EXPECT_EQ(hit->gameObject, &upper.gameObject());
    EXPECT_EQ(hit->transform, &upper.transform());
    // The box was given no Rigidbody, so the hit has none to report.
    EXPECT_EQ(hit->rigidbody, nullptr);
    // The upper box's top is at 2 + 0.5 = 2.5, and 10 - 2.5 = 7.5. The lower box would have given
    // 9.5.
    EXPECT_NEAR(hit->distance, 7.5f, 1e-3f);
    EXPECT_NEAR(hit->point.y, 2.5f, 1e-3f);
    EXPECT_GT(hit->normal.y, 0.999f);
}

TEST(PhysicsQueryTest, RaySkipsTheIgnoreRaycastLayerUnlessAskedAndFollowsTheMask) {
    Engine engine;
    auto& lower = box("lower", {0.0f, 0.0f, 0.0f});
    lower.gameObject().layer = 8;
    auto& upper = box("upper", {0.0f, 2.0f, 0.0f});
    upper.gameObject().layer = Layers::IgnoreRaycast;
    // The default mask passes through the upper box, although it is nearer, and reaches the one on
    // layer 8.
    auto hit = Physics::raycast(kDown);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->collider, &lower);
    auto all = Physics::raycast(kDown, Physics::Infinity, Physics::AllLayers);
    ASSERT_TRUE(all);
    EXPECT_EQ(all->collider, &upper);
    // Masks hold one bit per layer. With bit 8 cleared the lower box drops out too, and the upper
    // one is already outside the default set, so nothing is left to hit.
    EXPECT_FALSE(Physics::raycast(kDown, Physics::Infinity, Physics::DefaultRaycastLayers & ~(1 << 8)));
    EXPECT_FALSE(Physics::raycast(kDown, Physics::Infinity, 0));
}

TEST(PhysicsQueryTest, RaySkipsInactiveObjectsAndDisabledColliders) {
    Engine engine;
    auto& lower = box("lower", {0.0f, 0.0f, 0.0f});
    auto& upper = box("upper", {0.0f, 2.0f, 0.0f});
    auto& top = box("top", {0.0f, 4.0f, 0.0f});
    top.gameObject().setActive(false);
    upper.setEnabled(false);
    auto hit = Physics::raycast(kDown);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->collider, &lower);
    // No step runs between the reactivation and the next ray: the query itself has to notice that
    // the object is back.
    top.gameObject().setActive(true);
    hit = Physics::raycast(kDown);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->collider, &top);
}

TEST(PhysicsQueryTest, RayHitsTriggers) {
    Engine engine;
    box("ground", {0.0f, 0.0f, 0.0f}, {10.0f, 1.0f, 10.0f});
    auto& coin = GameObject::create("coin");
    coin.transform().setPosition({0.0f, 2.0f, 0.0f});
    auto& trigger = coin.addComponent<SphereCollider>();
    trigger.isTrigger = true;
    auto hit = Physics::raycast(kDown);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->collider, &trigger);
    // The hit at 7.5 is the top of the ball, 2 + 0.5; the ground's top at 0.5 would give 9.5.
    EXPECT_NEAR(hit->distance, 7.5f, 1e-3f);
}

TEST(PhysicsQueryTest, RaycastAllSortsByDistanceAndMaxDistanceCuts) {
    Engine engine;
    // Creation order a, b, c differs from the order along the ray, b, c, a, so unsorted results
    // would show.
    auto& a = box("a", {0.0f, 0.0f, 0.0f});
    auto& b = box("b", {0.0f, 4.0f, 0.0f});
    auto& c = box("c", {0.0f, 2.0f, 0.0f});
    box("aside", {5.0f, 2.0f, 0.0f});
    auto hits = Physics::raycastAll(kDown);
    ASSERT_EQ(hits.size(), 3u);
    EXPECT_EQ(hits[0].collider, &b);
    EXPECT_EQ(hits[1].collider, &c);
    EXPECT_EQ(hits[2].collider, &a);
    EXPECT_NEAR(hits[2].distance, 9.5f, 1e-3f);
    // The tops lie at distances 5.5, 7.5 and 9.5, so a limit of 7.6 keeps b and c. The next two
    // lines put the limit just either side of the first hit at 5.5.
    EXPECT_EQ(Physics::raycastAll(kDown, 7.6f).size(), 2u);
    EXPECT_FALSE(Physics::raycast(kDown, 5.4f));
    EXPECT_TRUE(Physics::raycast(kDown, 5.6f));
    EXPECT_THAT(Physics::raycastAll(Ray({0.0f, 10.0f, 0.0f}, {0.0f, 1.0f, 0.0f})), IsEmpty());
}

TEST(PhysicsQueryTest, RayFromFarAwaySeesTheRightDistance) {
    Engine engine;
    box("target", {0.0f, 0.0f, 0.0f});
    auto hit = Physics::raycast(Ray({0.0f, 0.0f, -500.0f}, {0.0f, 0.0f, 1.0f}));
    ASSERT_TRUE(hit);
    // The near face is at z = -0.5, hence 500 - 0.5. The tolerance is ten times wider than for the
    // short rays.
    EXPECT_NEAR(hit->distance, 499.5f, 1e-2f);
    EXPECT_LT(hit->normal.z, -0.999f);
}

TEST(PhysicsQueryTest, RayHitsABodysColliderAndTheColliderOfAMovedObject) {
    Engine engine;
    auto& car = GameObject::create("car");
    auto& rb = car.addComponent<Rigidbody>();
    rb.setIsKinematic(true);
    auto& hull = GameObject::create("hull");
    hull.transform().setParent(&car.transform());
    hull.transform().setLocalPosition({0.0f, 0.0f, 3.0f});
    auto& shape = hull.addComponent<BoxCollider>();
    auto hit = Physics::raycast(Ray({0.0f, 10.0f, 3.0f}, {0.0f, -1.0f, 0.0f}));
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->collider, &shape);
    // The collider sits on a child object, yet the hit names the Rigidbody of the parent.
    EXPECT_EQ(hit->rigidbody, &rb);
    // Moved by game code between steps: queries see the new place.
    car.transform().setPosition({20.0f, 0.0f, 0.0f});
    // The hull follows its parent to x = 20 and keeps its local z of 3, so the old spot must be
    // empty and the new one filled.
    EXPECT_FALSE(Physics::raycast(Ray({0.0f, 10.0f, 3.0f}, {0.0f, -1.0f, 0.0f})));
    EXPECT_TRUE(Physics::raycast(Ray({20.0f, 10.0f, 3.0f}, {0.0f, -1.0f, 0.0f})));
    auto& wall = box("wall", {0.0f, 0.0f, 0.0f});
    wall.transform().setPosition({-20.0f, 0.0f, 0.0f});
    EXPECT_TRUE(Physics::raycast(Ray({-20.0f, 10.0f, 0.0f}, {0.0f, -1.0f, 0.0f})));
    // Without the automatic sync, queries wait for the step or an explicit sync.
    Physics::setAutoSyncTransforms(false);
    wall.transform().setPosition({-40.0f, 0.0f, 0.0f});
    // The wall's transform already says -40, but queries must still find it at -20 until
    // syncTransforms runs.
    EXPECT_TRUE(Physics::raycast(Ray({-20.0f, 10.0f, 0.0f}, {0.0f, -1.0f, 0.0f})));
    Physics::syncTransforms();
    EXPECT_FALSE(Physics::raycast(Ray({-20.0f, 10.0f, 0.0f}, {0.0f, -1.0f, 0.0f})));
}

TEST(PhysicsQueryTest, RaySeesACollidersFieldsChangedSinceTheLastStepOfABoardAtRest) {
    Engine engine;
    auto& car = GameObject::create("car");
    car.addComponent<Rigidbody>().setIsKinematic(true);
    auto& carBox = car.addComponent<BoxCollider>();
    auto& padBox = box("pad", {5.0f, 0.0f, 0.0f});
    for (int i = 0; i < 5; ++i) engine.tick(0.02f);  // nothing moves: the steps find what the first found
    // At z = 0.45 the ray is inside the unit box's half size of 0.5, but outside the 0.25 left
    // once the size is halved.
    const Ray onCarEdge({0.0f, 10.0f, 0.45f}, {0.0f, -1.0f, 0.0f});
    ASSERT_TRUE(Physics::raycast(onCarEdge));
    carBox.size = glm::vec3(0.5f);
    EXPECT_FALSE(Physics::raycast(onCarEdge));
    const Ray besidePad({5.8f, 10.0f, 0.0f}, {0.0f, -1.0f, 0.0f});
    EXPECT_FALSE(Physics::raycast(besidePad));
    // The pad's box covers x from 4.5 to 5.5, which misses the ray at 5.8. Shifting its centre by
    // 0.8 makes that 5.3 to 6.3.
    padBox.center = {0.8f, 0.0f, 0.0f};
    EXPECT_TRUE(Physics::raycast(besidePad));
}

TEST(PhysicsQueryTest, OverlapSphereFindsTouchingCollidersInCreationOrder) {
    Engine engine;
    auto& far = box("far", {3.0f, 0.0f, 0.0f});
    auto& trigger = GameObject::create("trigger").addComponent<SphereCollider>();
    trigger.isTrigger = true;
    trigger.transform().setPosition({-1.2f, 0.0f, 0.0f});
    auto& near = box("near", {1.2f, 0.0f, 0.0f});
    auto& hidden = box("hidden", {0.0f, 1.0f, 0.0f});
    hidden.gameObject().layer = 8;
    // The trigger's surface and the near box's face are both 0.7 from the centre and the hidden
    // box's underside 0.5, all within the radius of 1. The hidden box is closest but comes last,
    // because order follows creation.
    EXPECT_THAT(Physics::overlapSphere({0.0f, 0.0f, 0.0f}, 1.0f), ElementsAre(&trigger, &near, &hidden));
    EXPECT_THAT(Physics::overlapSphere({0.0f, 0.0f, 0.0f}, 1.0f, ~(1 << 8)), ElementsAre(&trigger, &near));
    // This sphere lies wholly inside the far box without reaching its surface, and still counts as
    // touching.
    EXPECT_THAT(Physics::overlapSphere({3.0f, 0.0f, 0.0f}, 0.1f), ElementsAre(&far));
    EXPECT_THAT(Physics::overlapSphere({0.0f, -5.0f, 0.0f}, 1.0f), IsEmpty());
}
