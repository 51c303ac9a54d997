/*
 * Checks colliders inside a running Engine: their world bounds, what rays and triggers find, which
 * rigidbody they belong to and which shape a mesh yields. Each test builds its Engine before its
 * first object, then changes public fields or transforms and asks again, by a query or after a
 * tick. No test announces a change to the physics, so the colliders have to notice it themselves.
 * The last part compares two ways of asking for a shape, driven by a table of single-field
 * changes.
 */
#include <memory>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/core/Engine.h"
#include "platform/core/MathUtil.h"
#include "platform/log/Log.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/render/MeshFilter.h"

namespace {

// Thirty ticks of this length make 0.6 s of simulated time.
constexpr float kStep = 0.02f;

void expectNear(glm::vec3 actual, glm::vec3 expected, float tolerance = 1e-4f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// A unit cube centred on the origin.
MeshPtr cubeMesh() {
    // Each call makes a new mesh, so two results are equal in content but differ as pointers. Only
    // vertices are filled in, no triangles.
    auto mesh = std::make_shared<Mesh>();
    for (int i = 0; i < 8; ++i) {
        // Bits 0, 1 and 2 of i choose the sign of x, y and z: i = 5 gives (0.5, -0.5, 0.5), and i
        // = 7 is the corner positive on all axes.
        mesh->vertices.push_back({(i & 1) ? 0.5f : -0.5f, (i & 2) ? 0.5f : -0.5f, (i & 4) ? 0.5f : -0.5f});
    }
    return mesh;
}

// Counts the starts of trigger contacts. A contact that goes on adds nothing, so a second count
// needs a tick apart in between.
struct Enters : Component {
    int count = 0;
    void onTriggerEnter(Collider&) override { ++count; }
};

}  // namespace

TEST(ColliderTest, BoundsCoverTheVolumeUnderTheObjectsWorldScaleAndTurn) {
    Engine engine;
    auto& parent = GameObject::create("parent");
    parent.transform().setLocalScale({2.0f, 2.0f, 2.0f});
    parent.transform().setPosition({10.0f, 0.0f, 0.0f});

    auto& boxObject = GameObject::create("box");
    // With false the box keeps its local pose, so it moves to the parent's x = 10 and takes on its
    // scale of 2.
    boxObject.transform().setParent(&parent.transform(), false);
    boxObject.transform().setLocalEulerAngles({0.0f, 90.0f, 0.0f});
    auto& box = boxObject.addComponent<BoxCollider>();
    box.size = {1.0f, 2.0f, 4.0f};
    box.center = {0.0f, 0.0f, 1.0f};  // along the box's own forward, which is world +x
    Bounds b = box.bounds();
    // The local centre lies 1 along forward, doubled by the scale and turned to +x: 10 + 2 = 12.
    expectNear(b.center, {12.0f, 0.0f, 0.0f});
    // Half the size is (0.5, 1, 2), scaled to (1, 2, 4); the quarter turn about y then swaps x and
    // z.
    expectNear(b.extents, {4.0f, 2.0f, 1.0f});
    // The bounds run over x 8 to 16, y -2 to 2 and z -1 to 1. A point outside is clamped on each
    // axis, while the one inside, on the next line, comes back unchanged.
    expectNear(box.closestPointOnBounds({100.0f, 0.5f, -100.0f}), {16.0f, 0.5f, -1.0f});
    expectNear(box.closestPointOnBounds({12.0f, 0.5f, 0.0f}), {12.0f, 0.5f, 0.0f});

    auto& ballObject = GameObject::create("ball");
    ballObject.transform().setLocalScale({1.0f, 3.0f, 2.0f});
    auto& ball = ballObject.addComponent<SphereCollider>();
    ball.radius = 0.5f;
    expectNear(ball.bounds().extents, {1.5f, 1.5f, 1.5f});  // the largest axis sets the radius

    auto& hullObject = GameObject::create("hull");
    hullObject.transform().setLocalScale({2.0f, 1.0f, 1.0f});
    hullObject.transform().setPosition({0.0f, 5.0f, 0.0f});
    // The filter gets its mesh before the collider is added, because the collider takes it over at
    // that moment.
    hullObject.addComponent<MeshFilter>().mesh = cubeMesh();
    auto& hull = hullObject.addComponent<MeshCollider>();
    EXPECT_TRUE(hull.convex);
    expectNear(hull.bounds().center, {0.0f, 5.0f, 0.0f});
    expectNear(hull.bounds().extents, {1.0f, 0.5f, 0.5f});
}

TEST(ColliderTest, WorldScaleAppliesToContactsAndRays) {
    Engine engine;
    auto& wall = GameObject::create("wall");
    wall.transform().setLocalScale({4.0f, 1.0f, 1.0f});
    wall.addComponent<BoxCollider>();
    auto hit = Physics::raycast(Ray({10.0f, 0.0f, 0.0f}, {-1.0f, 0.0f, 0.0f}));
    ASSERT_TRUE(hit);
    // The wall's half width is 0.5 * 4 = 2, so a ray from x = 10 travels 8.
    EXPECT_NEAR(hit->distance, 8.0f, 1e-3f);

    auto& hullObject = GameObject::create("hull");
    hullObject.transform().setPosition({0.0f, 10.0f, 0.0f});
    hullObject.transform().setLocalScale({1.0f, 3.0f, 1.0f});
    hullObject.addComponent<MeshFilter>().mesh = cubeMesh();
    hullObject.addComponent<MeshCollider>();
    hit = Physics::raycast(Ray({0.0f, 20.0f, 0.0f}, {0.0f, -1.0f, 0.0f}));
    ASSERT_TRUE(hit);
    // The wall at the origin lies on this ray as well; the hull is met first and must be the one
    // reported.
    EXPECT_EQ(hit->gameObject, &hullObject);
    EXPECT_NEAR(hit->distance, 10.0f - 1.5f, 0.02f);  // the hull's margin is 0.01

    // Growing the scale at run time is seen by the next query.
    wall.transform().setLocalScale({8.0f, 1.0f, 1.0f});
    hit = Physics::raycast(Ray({10.0f, 0.0f, 0.0f}, {-1.0f, 0.0f, 0.0f}));
    ASSERT_TRUE(hit);
    // The half width is now 4, which leaves 10 - 4 = 6. No tick ran since the change, so the query
    // itself has to take up the new scale.
    EXPECT_NEAR(hit->distance, 6.0f, 1e-3f);
}

TEST(ColliderTest, AttachedRigidbodyIsTheNearestUpTheTree) {
    Engine engine;
    auto& car = GameObject::create("car");
    auto& rb = car.addComponent<Rigidbody>();
    auto& own = car.addComponent<BoxCollider>();
    auto& wheel = GameObject::create("wheel");
    wheel.transform().setParent(&car.transform());
    auto& onChild = wheel.addComponent<SphereCollider>();
    auto& rock = GameObject::create("rock").addComponent<BoxCollider>();
    // The search begins at the collider's own object and then climbs the parents; with no body on
    // the way the answer is null.
    EXPECT_EQ(own.attachedRigidbody(), &rb);
    EXPECT_EQ(onChild.attachedRigidbody(), &rb);
    EXPECT_EQ(rock.attachedRigidbody(), nullptr);
}

TEST(ColliderTest, ColliderAddedBeforeItsBodyJoinsTheBodyAndIsStaticAgainWhenTheBodyGoes) {
    Engine engine;
    auto& crate = GameObject::create("crate");
    crate.transform().setPosition({0.0f, 5.0f, 0.0f});
    auto& shape = crate.addComponent<BoxCollider>();
    const Ray down({0.0f, 20.0f, 0.0f}, {0.0f, -1.0f, 0.0f});
    auto hit = Physics::raycast(down);
    ASSERT_TRUE(hit);
    // A collider without a body is still found by rays, and its hit carries a null rigidbody.
    EXPECT_EQ(hit->rigidbody, nullptr);

    auto& rb = crate.addComponent<Rigidbody>();
    // At a gravity near 9.8, 0.6 s of falling is about 1.8 units, from 5 down to roughly 3.2 and
    // so clearly under 4.
    for (int i = 0; i < 30; ++i) engine.tick(kStep);
    EXPECT_LT(crate.transform().position().y, 4.0f);  // it falls, and its volume with it
    hit = Physics::raycast(down);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->collider, &shape);
    EXPECT_EQ(hit->rigidbody, &rb);
    // The ray meets the top face, half a unit above the crate's centre, so the collider must have
    // moved along with the body.
    EXPECT_NEAR(hit->point.y, crate.transform().position().y + 0.5f, 1e-3f);

    destroy(rb);
    // One tick lets the removal take effect before the resting height is read.
    engine.tick(kStep);
    float y = crate.transform().position().y;
    for (int i = 0; i < 10; ++i) engine.tick(kStep);
    // Compared exactly: a static crate must not move at all, and leftover velocity would show as a
    // change.
    EXPECT_EQ(crate.transform().position().y, y);
    hit = Physics::raycast(down);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->collider, &shape);
    EXPECT_EQ(hit->rigidbody, nullptr);
}

TEST(ColliderTest, MovedAndResizedStaticCollidersAreHonouredByTheStep) {
    Engine engine;
    auto& car = GameObject::create("car");
    car.addComponent<BoxCollider>();
    // Kinematic, so the car stays at the origin and only changes to the coin can start or end a
    // contact.
    car.addComponent<Rigidbody>().setIsKinematic(true);
    auto& enters = car.addComponent<Enters>();
    auto& coin = GameObject::create("coin");
    coin.transform().setPosition({5.0f, 0.0f, 0.0f});
    auto& trigger = coin.addComponent<SphereCollider>();
    trigger.isTrigger = true;
    trigger.radius = 0.2f;
    engine.tick(kStep);
    EXPECT_EQ(enters.count, 0);
    coin.transform().setPosition({0.0f, 0.0f, 0.0f});  // a static collider moved by game code
    engine.tick(kStep);
    EXPECT_EQ(enters.count, 1);

    coin.transform().setPosition({2.0f, 0.0f, 0.0f});
    // At x = 2 with radius 0.2 the coin is clear of the car's half width of 0.5. This tick ends
    // the pair; without it the growth below would continue the old contact and add no enter.
    engine.tick(kStep);
    trigger.radius = 2.0f;  // grown back into reach
    engine.tick(kStep);
    EXPECT_EQ(enters.count, 2);
    // The object stays at x = 2 while its volume moves to x = 12, spanning 10 to 14 and out of
    // reach. The tick after it ends the pair, so moving the centre back gives the third enter.
    trigger.center = {10.0f, 0.0f, 0.0f};
    engine.tick(kStep);
    trigger.center = {0.0f, 0.0f, 0.0f};
    engine.tick(kStep);
    EXPECT_EQ(enters.count, 3);
}

TEST(ColliderTest, BodyCollidersOnChildObjectsFollowTheirLocalPose) {
    Engine engine;
    auto& car = GameObject::create("car");
    car.addComponent<Rigidbody>().setIsKinematic(true);
    auto& nose = GameObject::create("nose");
    nose.transform().setParent(&car.transform());
    auto& shape = nose.addComponent<SphereCollider>();
    shape.radius = 0.25f;
    // The counter sits on the body's object while the shape is on the child, so the call has to
    // reach the body's object.
    auto& enters = car.addComponent<Enters>();
    auto& coin = GameObject::create("coin");
    coin.transform().setPosition({0.0f, 0.0f, 3.0f});
    coin.addComponent<SphereCollider>().isTrigger = true;
    engine.tick(kStep);
    EXPECT_EQ(enters.count, 0);
    // Only the child moves. The body's own transform is untouched, so watching that alone would
    // miss the change.
    nose.transform().setLocalPosition({0.0f, 0.0f, 3.0f});
    engine.tick(kStep);
    EXPECT_EQ(enters.count, 1);
    // Turning the body swings the child's volume away.
    car.transform().setEulerAngles({0.0f, 90.0f, 0.0f});
    engine.tick(kStep);
    // A turn of 90 degrees about y carries the child from (0, 0, 3) to (3, 0, 0), away from the
    // coin. The contact ends there, and turning back counts as a second enter.
    expectNear(shape.bounds().center, {3.0f, 0.0f, 0.0f}, 1e-4f);
    car.transform().setEulerAngles({0.0f, 0.0f, 0.0f});
    engine.tick(kStep);
    EXPECT_EQ(enters.count, 2);
}

TEST(ColliderTest, MeshColliderTakesTheFilterMeshAndWarnsWithoutOne) {
    // Created before the Engine so that it is listening when the collider is added and warns.
    LogCapture capture;
    Engine engine;
    auto& bare = GameObject::create("bare");
    auto& empty = bare.addComponent<MeshCollider>();
    EXPECT_TRUE(capture.contains("MeshCollider on 'bare' has no mesh; it touches nothing until one is set"));
    EXPECT_FALSE(Physics::raycast(Ray({0.0f, 10.0f, 0.0f}, {0.0f, -1.0f, 0.0f})));
    empty.sharedMesh = cubeMesh();  // given later: used from the next query or step
    auto hit = Physics::raycast(Ray({0.0f, 10.0f, 0.0f}, {0.0f, -1.0f, 0.0f}));
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->collider, &empty);

    auto& shaped = GameObject::create("shaped");
    shaped.transform().setPosition({5.0f, 0.0f, 0.0f});
    shaped.addComponent<MeshFilter>().mesh = cubeMesh();
    auto& fromFilter = shaped.addComponent<MeshCollider>();
    // The collider shares the filter's mesh; it is the same object, not a copy.
    EXPECT_EQ(fromFilter.sharedMesh, shaped.getComponent<MeshFilter>()->mesh);
    hit = Physics::raycast(Ray({5.0f, 10.0f, 0.0f}, {0.0f, -1.0f, 0.0f}));
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->collider, &fromFilter);
}

TEST(ColliderTest, MeshHullsMeetEachOtherAndFallOnBoxes) {
    Engine engine;
    auto& floor = GameObject::create("floor").addComponent<BoxCollider>();
    floor.size = {10.0f, 1.0f, 10.0f};
    auto& crate = GameObject::create("crate");
    crate.transform().setPosition({0.0f, 3.0f, 0.0f});
    crate.addComponent<MeshFilter>().mesh = cubeMesh();
    crate.addComponent<MeshCollider>();
    auto& rb = crate.addComponent<Rigidbody>();
    // Three seconds of simulated time: the drop of 2 units takes well under one, and the rest lets
    // the crate settle.
    for (int i = 0; i < 150; ++i) engine.tick(kStep);
    // The floor's top is at 0.5 and the crate's half height is 0.5, so it rests at 1.0.
    EXPECT_NEAR(crate.transform().position().y, 1.0f, 0.03f);
    EXPECT_LT(glm::length(rb.velocity()), 0.05f);
}

TEST(ColliderTest, AMeshOfEightSquareCornersIsThatBoxAndAnyOtherMeshAHull) {
    auto boxFrom = [](glm::vec3 lo, glm::vec3 hi) {
        auto mesh = std::make_shared<Mesh>();
        for (int i = 0; i < 8; ++i) {
            mesh->vertices.push_back({(i & 1) ? hi.x : lo.x, (i & 2) ? hi.y : lo.y, (i & 4) ? hi.z : lo.z});
        }
        return mesh;
    };
    struct Case {
        const char* name;
        MeshPtr mesh;
        // The centre and half extents are compared only when this is true; hull rows leave them
        // empty.
        bool box;
        glm::vec3 center, halfExtents;
    };
    auto tilted = std::make_shared<Mesh>(*cubeMesh());
    // Vertex 7 is the corner positive on all axes; shifting it leaves eight points that no longer
    // form a box.
    tilted->vertices[7].x += 0.1f;
    auto missingCorner = std::make_shared<Mesh>(*cubeMesh());
    // There are still eight points and the bounds are unchanged, so neither the count nor the
    // extents reveal the missing corner.
    missingCorner->vertices[7] = missingCorner->vertices[6];
    auto withMiddle = std::make_shared<Mesh>(*cubeMesh());
    // The extra point lies inside and leaves the volume as it was, yet a mesh of nine points is
    // expected to be a hull.
    withMiddle->vertices.push_back(glm::vec3(0.0f));
    const Case cases[] = {
        {"unit cube", cubeMesh(), true, glm::vec3(0.0f), glm::vec3(0.5f)},
        {"a car's volume, off its origin",
         boxFrom({-0.97f, 0.05f, -2.06f}, {0.97f, 1.5f, 2.06f}),
         true,
         {0.0f, 0.775f, 0.0f},
         {0.97f, 0.725f, 2.06f}},
        {"one corner moved", tilted, false, {}, {}},
        {"a corner twice, one missing", missingCorner, false, {}, {}},
        {"flat", boxFrom({-1.0f, 0.0f, -1.0f}, {1.0f, 0.0f, 1.0f}), false, {}, {}},
        {"nine points", withMiddle, false, {}, {}},
    };
    Engine engine;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto& collider = GameObject::create(c.name).addComponent<MeshCollider>();
        collider.sharedMesh = c.mesh;
        Collider::Shape s = collider.shape();
        if (c.box) {
            ASSERT_EQ(s.kind, Collider::Shape::Kind::Box);
            expectNear(s.center, c.center);
            expectNear(s.halfExtents, c.halfExtents);
        } else {
            EXPECT_EQ(s.kind, Collider::Shape::Kind::ConvexHull);
            // A hull refers to the very mesh it was given.
            EXPECT_EQ(s.mesh, c.mesh);
        }
    }
}

TEST(ColliderTest, AMeshColliderGivenAnotherMeshTakesThatMeshsShape) {
    Engine engine;
    auto& collider = GameObject::create("swapped").addComponent<MeshCollider>();
    auto hull = std::make_shared<Mesh>(*cubeMesh());
    // A ninth point above the top face, which makes this mesh a hull.
    hull->vertices.push_back(glm::vec3(0.0f, 0.9f, 0.0f));
    // The order goes from box to hull and back, then through no mesh at all, so a shape kept from
    // an earlier step would show.
    const std::pair<MeshPtr, Collider::Shape::Kind> steps[] = {
        {cubeMesh(), Collider::Shape::Kind::Box},  {hull, Collider::Shape::Kind::ConvexHull},
        {cubeMesh(), Collider::Shape::Kind::Box},  {nullptr, Collider::Shape::Kind::None},
        {hull, Collider::Shape::Kind::ConvexHull},
    };
    for (const auto& [mesh, kind] : steps) {
        collider.sharedMesh = mesh;
        // Asked twice, so an answer remembered from the first call has to agree with the newly
        // made one.
        for (int ask = 0; ask < 2; ++ask) EXPECT_EQ(collider.shape().kind, kind);
    }
}

namespace {

// One field of a collider changed from a first value, on a fresh collider of that kind.
struct ShapeChange {
    // The name serves both as the trace label and as the name of the object created.
    const char* name;
    Collider& (*make)(GameObject&);
    void (*change)(Collider&);
};

// Rows may change the field without changing the shape. A size of -1 describes the same box as 1,
// and a fresh copy of the cube mesh holds equal vertices behind another pointer.
const ShapeChange kShapeChanges[] = {
    {"box centre", [](GameObject& o) -> Collider& { return o.addComponent<BoxCollider>(); },
     [](Collider& c) { static_cast<BoxCollider&>(c).center.y = 0.5f; }},
    {"box size", [](GameObject& o) -> Collider& { return o.addComponent<BoxCollider>(); },
     [](Collider& c) { static_cast<BoxCollider&>(c).size.z = 2.0f; }},
    {"box size turned negative (the same box)",
     [](GameObject& o) -> Collider& { return o.addComponent<BoxCollider>(); },
     [](Collider& c) { static_cast<BoxCollider&>(c).size.x = -1.0f; }},
    {"ball centre", [](GameObject& o) -> Collider& { return o.addComponent<SphereCollider>(); },
     [](Collider& c) { static_cast<SphereCollider&>(c).center.x = 0.5f; }},
    {"ball radius", [](GameObject& o) -> Collider& { return o.addComponent<SphereCollider>(); },
     [](Collider& c) { static_cast<SphereCollider&>(c).radius = 2.0f; }},
    {"ball radius turned negative (the same ball)",
     [](GameObject& o) -> Collider& { return o.addComponent<SphereCollider>(); },
     [](Collider& c) { static_cast<SphereCollider&>(c).radius = -0.5f; }},
    {"mesh swapped for another box",
     [](GameObject& o) -> Collider& {
         auto& m = o.addComponent<MeshCollider>();
         m.sharedMesh = cubeMesh();
         return m;
     },
     [](Collider& c) {
         auto bigger = std::make_shared<Mesh>(*cubeMesh());
         for (glm::vec3& v : bigger->vertices) v *= 2.0f;
         static_cast<MeshCollider&>(c).sharedMesh = bigger;
     }},
    {"mesh swapped for a copy of itself",
     [](GameObject& o) -> Collider& {
         auto& m = o.addComponent<MeshCollider>();
         m.sharedMesh = cubeMesh();
         return m;
     },
     [](Collider& c) { static_cast<MeshCollider&>(c).sharedMesh = cubeMesh(); }},
    {"mesh taken away",
     [](GameObject& o) -> Collider& {
         auto& m = o.addComponent<MeshCollider>();
         m.sharedMesh = cubeMesh();
         return m;
     },
     [](Collider& c) { static_cast<MeshCollider&>(c).sharedMesh = nullptr; }},
};

}  // namespace

TEST(ColliderTest, AShapeComparedInPlaceAgreesWithTheShapeMade) {
    Engine engine;
    for (const ShapeChange& c : kShapeChanges) {
        SCOPED_TRACE(c.name);
        Collider& collider = c.make(GameObject::create(c.name));
        // A copy taken before the change; it must not follow the collider afterwards.
        const Collider::Shape before = collider.shape();
        EXPECT_TRUE(collider.shapeEquals(before));
        c.change(collider);
        // The expected value is whatever the full comparison says, so rows that leave the shape
        // the same are covered as well as those that alter it.
        EXPECT_EQ(collider.shapeEquals(before), collider.shape() == before);
        // Fails if the in-place comparison still works from values held before the change.
        EXPECT_TRUE(collider.shapeEquals(collider.shape()));
    }
}
