#include "platform/render/PlanarShadows.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/core/Engine.h"
#include "platform/render/MeshFactory.h"
#include "platform/render/MeshRenderer.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;

MeshRenderer& object(const std::string& name, MeshPtr mesh, const glm::vec3& at) {
    auto& o = GameObject::create(name);
    o.transform().setPosition(at);
    o.addComponent<MeshFilter>().mesh = std::move(mesh);
    return o.addComponent<MeshRenderer>();
}

// A 20 m board whose top is at 0, casting nothing, as the levels make it.
MeshRenderer& board() {
    auto& r = object("Board", MeshFactory::box({20.0f, 1.0f, 20.0f}), {0.0f, -0.5f, 0.0f});
    r.castShadows = false;
    return r;
}

// Whether the ground point (x, z) lies in one of the floor's shapes.
bool shaded(const PlanarShadows& shadows, std::size_t floor, float x, float z) {
    const PlanarShadows::Floor& f = shadows.floors().at(floor);
    const auto& v = shadows.vertices();
    auto side = [](glm::vec2 a, glm::vec2 b, glm::vec2 p) {
        return (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x);
    };
    const glm::vec2 p(x, z);
    for (std::uint32_t i = f.firstVertex; i + 2 < f.firstVertex + f.vertexCount + 0u; i += 3) {
        const glm::vec2 a(v[i].x, v[i].z), b(v[i + 1].x, v[i + 1].z), c(v[i + 2].x, v[i + 2].z);
        const float d0 = side(a, b, p), d1 = side(b, c, p), d2 = side(c, a, p);
        if ((d0 >= 0 && d1 >= 0 && d2 >= 0) || (d0 <= 0 && d1 <= 0 && d2 <= 0)) return true;
    }
    return false;
}

class PlanarShadowsTest : public ::testing::Test {
protected:
    // The list of the engine's objects under a sun travelling that way.
    const DrawList& frame(const glm::vec3& sunTravel = {1.0f, -1.0f, 0.0f}) {
        engine.tick(kFrame);
        list.build(engine);
        list.lighting.sunDirection = glm::normalize(sunTravel);
        changed = shadows.update(list);
        return list;
    }

    Engine engine;
    DrawList list;
    PlanarShadows shadows;
    bool changed = false;
};

}  // namespace

TEST_F(PlanarShadowsTest, AStandingBoxShadesTheBoardAwayFromTheSunAsFarAsItIsTall) {
    board();
    object("Post", MeshFactory::box({1.0f, 2.0f, 1.0f}), {0.0f, 1.0f, 0.0f});
    frame();  // the sun at 45 degrees: a 2 m post's shadow reaches 2 m past its far side

    ASSERT_EQ(shadows.floors().size(), 1u);
    EXPECT_FLOAT_EQ(shadows.floors()[0].height, 0.0f);
    EXPECT_EQ(shadows.receiverFloors(), (std::vector<std::uint8_t>{1, 0}));
    struct Case {
        float x, z;
        bool inShadow;
    };
    for (const Case& c : {Case{1.0f, 0.0f, true}, Case{2.3f, 0.3f, true}, Case{2.7f, 0.0f, false},
                          Case{-0.8f, 0.0f, false}, Case{1.5f, 0.7f, false}, Case{1.5f, -0.7f, false}}) {
        EXPECT_EQ(shaded(shadows, 0, c.x, c.z), c.inShadow) << "at (" << c.x << ", " << c.z << ")";
    }
}

TEST_F(PlanarShadowsTest, WhatIsSunkBelowTheFloorCastsNothing) {
    board();
    // Half in the ground: the dome's shadow runs away from the sun, and nothing reaches the sun's side.
    object("Ball", MeshFactory::sphere(1.0f, 2), {0.0f, 0.0f, 0.0f});
    frame();
    EXPECT_TRUE(shaded(shadows, 0, 1.25f, 0.0f));
    EXPECT_FALSE(shaded(shadows, 0, -1.2f, 0.0f));
    EXPECT_FALSE(shaded(shadows, 0, 1.6f, 0.0f));
}

TEST_F(PlanarShadowsTest, FloorsGoByTheHeightOfTheirTopsAndCastNothingOntoThemselves) {
    board();
    // A pad lying on the board is the board's floor; a turntable a metre up is a floor of its own.
    auto& pad = object("Pad", MeshFactory::box({3.0f, 0.1f, 3.0f}), {-6.0f, 0.05f, -6.0f});
    auto& table = object("Table", MeshFactory::cylinder(3.0f, 0.3f, 24), {6.0f, 0.85f, 6.0f});
    auto& car = object("Car", MeshFactory::box({1.0f, 1.0f, 2.0f}), {6.0f, 1.5f, 6.0f});
    auto& marker = object("Marker", MeshFactory::box({0.4f, 0.05f, 0.4f}, {1, 1, 1, 0.8f}), {0, 0.03f, 0});
    frame({0.0f, -1.0f, 1.0f});

    ASSERT_EQ(shadows.floors().size(), 2u);
    EXPECT_NEAR(shadows.floors()[0].height, 0.0f, 1e-5f);
    EXPECT_NEAR(shadows.floors()[1].height, 1.0f, 1e-5f);
    EXPECT_EQ(shadows.receiverFloors(), (std::vector<std::uint8_t>{1, 1, 2, 0, 0}))
        << "board, pad, turntable; a car is not flat and a see-through marker marks no pixels";
    (void)pad;
    (void)table;
    (void)car;
    (void)marker;
    // The car's shadow lies on the turntable's top, just behind it; the pad and the marker stick out of
    // their floor by less than it spans and cast nothing.
    EXPECT_TRUE(shaded(shadows, 1, 6.0f, 7.5f));
    EXPECT_FALSE(shaded(shadows, 1, 6.0f, 4.5f));
    EXPECT_FALSE(shaded(shadows, 0, -6.0f, -4.45f));
    EXPECT_FALSE(shaded(shadows, 0, 0.0f, 0.25f));
    // The turntable shades the board below it, past its far rim.
    EXPECT_TRUE(shaded(shadows, 0, 6.0f, 9.5f));
}

TEST_F(PlanarShadowsTest, AFrameInWhichNothingMovedKeepsItsShapes) {
    auto& ground = board();
    auto& post = object("Post", MeshFactory::box({1.0f, 2.0f, 1.0f}), {0.0f, 1.0f, 0.0f});
    object("Still", MeshFactory::box({1.0f, 2.0f, 1.0f}), {0.0f, 1.0f, -5.0f});
    frame();
    EXPECT_TRUE(changed);
    frame();
    EXPECT_FALSE(changed);
    EXPECT_TRUE(shaded(shadows, 0, 1.0f, 0.0f));

    post.transform().setPosition({0.0f, 1.0f, 5.0f});
    frame();
    EXPECT_TRUE(changed);
    EXPECT_FALSE(shaded(shadows, 0, 1.0f, 0.0f));
    EXPECT_TRUE(shaded(shadows, 0, 1.0f, 5.0f));
    EXPECT_TRUE(shaded(shadows, 0, 1.0f, -5.0f)) << "the post that stayed still keeps its shadow";

    // When the floor moves, every caster's shapes are made again for it: a metre lower, the still
    // post's shadow starts a metre further off and reaches a metre further.
    ground.transform().setPosition({0.0f, -1.5f, 0.0f});
    frame();
    EXPECT_TRUE(changed);
    ASSERT_EQ(shadows.floors().size(), 1u);
    EXPECT_FLOAT_EQ(shadows.floors()[0].height, -1.0f);
    EXPECT_TRUE(shaded(shadows, 0, 3.2f, -5.0f));
    EXPECT_FALSE(shaded(shadows, 0, 0.2f, -5.0f));

    // A sun at the horizon (or below it) casts nothing at all.
    frame({1.0f, -0.01f, 0.0f});
    EXPECT_TRUE(changed);
    EXPECT_TRUE(shadows.vertices().empty());
}

TEST_F(PlanarShadowsTest, WithoutAFloorThatReceivesThereAreNoShapes) {
    board().receiveShadows = false;
    object("Post", MeshFactory::box({1.0f, 2.0f, 1.0f}), {0.0f, 1.0f, 0.0f});
    frame();
    EXPECT_TRUE(shadows.floors().empty());
    EXPECT_TRUE(shadows.vertices().empty());
    EXPECT_EQ(shadows.receiverFloors(), (std::vector<std::uint8_t>{0, 0}));
}

TEST(PlanarShadowsDarkeningTest, IsWhatALitFaceTurnedUpKeepsInShadow) {
    DrawLighting light;
    light.sunDirection = {0.0f, -1.0f, 0.0f};
    light.skyAmbient = {0.5f, 0.4f, 0.2f};
    light.sunColor = {0.5f, 0.6f, 0.2f};
    light.shadowLight = 0.2f;
    const glm::vec3 k = PlanarShadows::darkening(light);
    // lit = sky + sun, shaded = sky + sun * 0.2
    EXPECT_NEAR(k.r, 0.6f / 1.0f, 1e-5f);
    EXPECT_NEAR(k.g, 0.52f / 1.0f, 1e-5f);
    EXPECT_NEAR(k.b, 0.24f / 0.4f, 1e-5f);

    light.shadowLight = 1.0f;  // a sun no shadow hides from
    EXPECT_EQ(PlanarShadows::darkening(light), glm::vec3(1.0f));
}
