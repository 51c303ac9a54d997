#include <gtest/gtest.h>

#include "platform/core/Engine.h"

namespace {

struct Base : Component {};
struct Derived : Base {};
struct Other : Component {};
// Not a component: reached by a cross-cast only.
struct Tappable {
    virtual ~Tappable() = default;
    int taps = 0;
};
// The component part does not start the object, so a cast must move the pointer.
struct TappableThing : Tappable, Base {};

}  // namespace

TEST(ComponentClassTest, LookUpsAnswerAsDynamicCastDoesEveryTime) {
    Engine engine;
    auto& a = GameObject::create("a");
    auto& derived = a.addComponent<Derived>();
    auto& b = GameObject::create("b");
    auto& other = b.addComponent<Other>();
    auto& thing = b.addComponent<TappableThing>();

    // Twice: the first answer is worked out, the second read back.
    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass);
        EXPECT_EQ(a.getComponent<Base>(), &derived);
        EXPECT_EQ(a.getComponent<Derived>(), &derived);
        EXPECT_EQ(a.getComponent<Other>(), nullptr);
        EXPECT_EQ(a.getComponent<Tappable>(), nullptr);
        EXPECT_EQ(b.getComponent<Other>(), &other);
        EXPECT_EQ(b.getComponent<Base>(), static_cast<Base*>(&thing));
        EXPECT_EQ(b.getComponent<TappableThing>(), &thing);
        EXPECT_EQ(b.getComponent<Tappable>(), static_cast<Tappable*>(&thing));
        EXPECT_EQ(b.getComponents<Component>().size(), 2u);
        EXPECT_EQ(static_cast<Component&>(thing).as<Tappable>(), static_cast<Tappable*>(&thing));
        EXPECT_EQ(static_cast<Component&>(other).as<Base>(), nullptr);
    }
}

TEST(ComponentClassTest, AnswersHoldInEveryEngine) {
    for (int run = 0; run < 2; ++run) {
        Engine engine;
        auto& o = GameObject::create("o");
        o.addComponent<Other>();
        auto& derived = o.addComponent<Derived>();
        EXPECT_EQ(o.getComponent<Base>(), &derived);
        EXPECT_EQ(findObjectOfType<Base>(), &derived);
    }
}
