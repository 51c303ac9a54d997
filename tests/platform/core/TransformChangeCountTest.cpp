#include <gtest/gtest.h>

#include "platform/core/Engine.h"

// The change stamps tell a system which transforms may have moved since it last looked.
TEST(TransformChangeCountTest, RisesWithOwnOrAncestorChangesOnly) {
    Engine engine;
    auto& root = GameObject::create("root");
    auto& child = GameObject::create("child");
    auto& sibling = GameObject::create("sibling");
    child.transform().setParent(&root.transform());
    sibling.transform().setParent(&root.transform());
    Transform& r = root.transform();
    Transform& c = child.transform();

    struct Reading {
        std::uint64_t rootWorld, childWorld, childLocal;
    };
    auto read = [&] { return Reading{r.changeCount(), c.changeCount(), c.localChangeCount()}; };

    Reading before = read();
    sibling.transform().setLocalPosition({1.0f, 0.0f, 0.0f});
    Reading after = read();
    EXPECT_EQ(after.rootWorld, before.rootWorld) << "a sibling moved";
    EXPECT_EQ(after.childWorld, before.childWorld) << "a sibling moved";

    before = after;
    r.setPosition({0.0f, 2.0f, 0.0f});
    after = read();
    EXPECT_GT(after.rootWorld, before.rootWorld) << "the root moved";
    EXPECT_GT(after.childWorld, before.childWorld) << "its parent moved";
    EXPECT_EQ(after.childLocal, before.childLocal) << "only its parent moved";

    before = after;
    c.setLocalRotation(glm::angleAxis(0.5f, glm::vec3(0.0f, 1.0f, 0.0f)));
    after = read();
    EXPECT_EQ(after.rootWorld, before.rootWorld) << "a child turned";
    EXPECT_GT(after.childWorld, before.childWorld);
    EXPECT_GT(after.childLocal, before.childLocal);

    before = after;
    c.setParent(nullptr);
    after = read();
    EXPECT_GT(after.childLocal, before.childLocal) << "a new parent is a change";
    r.setLocalScale(glm::vec3(2.0f));
    EXPECT_EQ(c.changeCount(), after.childWorld) << "no longer under the root";
}
