#include <gtest/gtest.h>

#include "platform/core/Engine.h"
#include "platform/core/MathUtil.h"

namespace {
void expectVec(const glm::vec3& a, const glm::vec3& b) {
    EXPECT_NEAR(a.x, b.x, 1e-4f);
    EXPECT_NEAR(a.y, b.y, 1e-4f);
    EXPECT_NEAR(a.z, b.z, 1e-4f);
}
}  // namespace

TEST(TransformTest, PositiveYawTurnsForwardTowardsRight) {
    Engine engine;
    auto& o = GameObject::create("o");
    o.transform().setEulerAngles({0.0f, 90.0f, 0.0f});
    expectVec(o.transform().forward(), {1.0f, 0.0f, 0.0f});
    o.transform().setEulerAngles({0.0f, 0.0f, 0.0f});
    expectVec(o.transform().forward(), {0.0f, 0.0f, 1.0f});
}

TEST(TransformTest, EulerAnglesRoundTrip) {
    struct Case {
        glm::vec3 euler;
    };
    const Case cases[] = {{{10, 20, 30}}, {{0, 270, 0}}, {{45, 0, 0}}, {{350, 180, 5}}, {{30, 359, 90}}};
    for (auto& c : cases) {
        glm::quat q = MathUtil::fromEuler(c.euler);
        glm::quat back = MathUtil::fromEuler(MathUtil::toEuler(q));
        EXPECT_LT(MathUtil::angle(q, back), 0.01f) << c.euler.x << "," << c.euler.y << "," << c.euler.z;
    }
}

TEST(TransformTest, ParentingKeepsWorldPoseAndChildFollowsParent) {
    Engine engine;
    auto& parent = GameObject::create("parent");
    auto& child = GameObject::create("child");
    parent.transform().setPosition({10.0f, 0.0f, 0.0f});
    parent.transform().setEulerAngles({0.0f, 90.0f, 0.0f});
    child.transform().setPosition({10.0f, 0.0f, 5.0f});
    child.transform().setParent(&parent.transform());
    expectVec(child.transform().position(), {10.0f, 0.0f, 5.0f});
    // 5 m along world +z is 5 m along the parent's -x after its quarter turn.
    expectVec(child.transform().localPosition(), {-5.0f, 0.0f, 0.0f});

    parent.transform().setPosition({0.0f, 1.0f, 0.0f});
    expectVec(child.transform().position(), {0.0f, 1.0f, 5.0f});
    parent.transform().rotate({0.0f, 90.0f, 0.0f});
    expectVec(child.transform().position(), {5.0f, 1.0f, 0.0f});
    expectVec(child.transform().inverseTransformPoint(child.transform().position()), {0, 0, 0});

    child.transform().setParent(nullptr);
    expectVec(child.transform().position(), {5.0f, 1.0f, 0.0f});
}

TEST(TransformTest, CannotParentToOwnDescendant) {
    Engine engine;
    auto& a = GameObject::create("a");
    auto& b = GameObject::create("b");
    b.transform().setParent(&a.transform());
    a.transform().setParent(&b.transform());
    EXPECT_EQ(a.transform().parent(), nullptr);
    EXPECT_EQ(b.transform().parent(), &a.transform());
}

TEST(TransformTest, LookAtAndRotateTowards) {
    Engine engine;
    auto& o = GameObject::create("o");
    o.transform().lookAt({-3.0f, 0.0f, 0.0f});
    expectVec(o.transform().forward(), {-1.0f, 0.0f, 0.0f});
    EXPECT_NEAR(o.transform().eulerAngles().y, 270.0f, 1e-3f);

    glm::quat from = MathUtil::fromEuler({0, 0, 0});
    glm::quat to = MathUtil::fromEuler({0, 90, 0});
    glm::quat step = MathUtil::rotateTowards(from, to, 30.0f);
    EXPECT_NEAR(MathUtil::angle(from, step), 30.0f, 1e-2f);
    EXPECT_LT(MathUtil::angle(MathUtil::rotateTowards(from, to, 120.0f), to), 1e-2f);
}

TEST(TransformTest, ScaleAppliesToChildrenPoints) {
    Engine engine;
    auto& parent = GameObject::create("parent");
    parent.transform().setLocalScale({2.0f, 2.0f, 2.0f});
    auto& child = GameObject::create("child");
    child.transform().setParent(&parent.transform(), false);
    child.transform().setLocalPosition({1.0f, 0.0f, 0.0f});
    expectVec(child.transform().position(), {2.0f, 0.0f, 0.0f});
    expectVec(child.transform().lossyScale(), {2.0f, 2.0f, 2.0f});
}
