// The engine's cache behind the game's class-wide Instance() accessors.

#include <gtest/gtest.h>

#include "platform/core/Engine.h"
#include "platform/core/SceneInstance.h"

namespace {

struct Controller : Component {};

void addControllerScene(Engine& engine, bool active = true) {
    engine.scenes().addScene("Play", [active] {
        auto& o = GameObject::create("Controller");
        o.addComponent<Controller>();
        o.setActive(active);
    });
    engine.scenes().loadScene("Play");
    engine.scenes().switchNow();
}

TEST(SceneInstanceTest, FoundAgainInTheReloadedSceneAndNeverInAnotherEngine) {
    Engine engine;
    addControllerScene(engine);
    Controller* first = sceneInstance<Controller>();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(sceneInstance<Controller>(), first);

    engine.scenes().loadScene("Play");
    engine.scenes().switchNow();
    Controller* second = sceneInstance<Controller>();
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second, first);
    EXPECT_EQ(&second->gameObject(), GameObject::find("Controller"));

    {
        Engine other;
        EXPECT_EQ(sceneInstance<Controller>(), nullptr) << "the first engine's controller is not this run's";
    }
    EXPECT_EQ(sceneInstance<Controller>(), second);
}

TEST(SceneInstanceTest, InactiveOnesAreFoundOnlyWhenAsked) {
    Engine engine;
    addControllerScene(engine, false);
    EXPECT_EQ(sceneInstance<Controller>(), nullptr);
    EXPECT_NE(sceneInstance<Controller>(true), nullptr);
}

TEST(SceneInstanceTest, WithNoEngineThereIsNone) {
    EXPECT_EQ(sceneInstance<Controller>(), nullptr);
}

}  // namespace
