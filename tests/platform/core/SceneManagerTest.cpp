#include <gtest/gtest.h>

#include "platform/core/Engine.h"
#include "platform/log/Log.h"

namespace {
constexpr float kFrame = 1.0f / 60.0f;

void addThreeScenes(Engine& engine) {
    for (const char* name : {"Splash", "Loading", "Level1"}) {
        engine.scenes().addScene(name, [name] { GameObject::create(std::string(name) + "-root"); });
    }
}
}  // namespace

TEST(SceneManagerTest, LoadsByNameOrIndexAtTheEndOfTheFrame) {
    Engine engine;
    addThreeScenes(engine);
    engine.scenes().loadScene(0);
    EXPECT_EQ(engine.scenes().activeSceneIndex(), -1);
    engine.tick(kFrame);
    EXPECT_EQ(engine.scenes().activeSceneName(), "Splash");
    EXPECT_NE(GameObject::find("Splash-root"), nullptr);

    engine.scenes().loadScene("Level1");
    engine.tick(kFrame);
    EXPECT_EQ(engine.scenes().activeSceneIndex(), 2);
    EXPECT_EQ(GameObject::find("Splash-root"), nullptr);
    EXPECT_NE(GameObject::find("Level1-root"), nullptr);
}

TEST(SceneManagerTest, UnknownSceneIsAnErrorAndNothingChanges) {
    Engine engine;
    addThreeScenes(engine);
    LogCapture capture;
    engine.scenes().loadScene("Nowhere");
    engine.scenes().loadScene(7);
    engine.tick(kFrame);
    EXPECT_EQ(engine.scenes().activeSceneIndex(), -1);
    EXPECT_EQ(capture.lines().size(), 2u);
}

TEST(SceneManagerTest, AsyncLoadHoldsAtNinetyPercentUntilActivationIsAllowed) {
    Engine engine;
    addThreeScenes(engine);
    engine.scenes().asyncLoadSeconds = 0.25f;
    auto op = engine.scenes().loadSceneAsync("Level1");
    op->allowSceneActivation = false;
    float last = 0.0f;
    for (int i = 0; i < 120; ++i) {
        engine.tick(kFrame);
        EXPECT_GE(op->progress(), last);
        last = op->progress();
    }
    EXPECT_FLOAT_EQ(op->progress(), 0.9f);
    EXPECT_FALSE(op->isDone());
    EXPECT_EQ(GameObject::find("Level1-root"), nullptr);

    op->allowSceneActivation = true;
    engine.tick(kFrame);
    EXPECT_TRUE(op->isDone());
    EXPECT_FLOAT_EQ(op->progress(), 1.0f);
    EXPECT_EQ(engine.scenes().activeSceneName(), "Level1");
    EXPECT_NE(GameObject::find("Level1-root"), nullptr);
}

TEST(SceneManagerTest, LoadedListenersHearEveryBuild) {
    Engine engine;
    addThreeScenes(engine);
    std::vector<std::string> heard;
    int id = engine.scenes().addLoadedListener(
        [&](const std::string& name, int index) { heard.push_back(name + "#" + std::to_string(index)); });
    engine.scenes().loadScene(1);
    engine.tick(kFrame);
    engine.scenes().loadScene(1);
    engine.tick(kFrame);
    engine.scenes().removeLoadedListener(id);
    engine.scenes().loadScene(2);
    engine.tick(kFrame);
    EXPECT_EQ(heard, (std::vector<std::string>{"Loading#1", "Loading#1"}));
}

namespace {

TEST(SceneManagerTest, PreparedSceneReportsItsPiecesAndDoesEachOnce) {
    Engine engine;
    std::vector<int> done;
    int builds = 0;
    engine.scenes().addScene("Start", [] {});
    engine.scenes().addScene("Prepared", [&] { ++builds; }, {4, [&](int step) { done.push_back(step); }});
    engine.scenes().loadScene(0);
    engine.tick(kFrame);
    auto op = engine.scenes().loadSceneAsync("Prepared");
    op->allowSceneActivation = false;
    const float expected[] = {0.225f, 0.45f, 0.675f, 0.9f, 0.9f};
    for (float e : expected) {
        engine.tick(kFrame);
        EXPECT_NEAR(op->progress(), e, 1e-6f);
    }
    EXPECT_EQ(builds, 0);
    op->allowSceneActivation = true;
    engine.tick(kFrame);
    EXPECT_TRUE(op->isDone());
    EXPECT_EQ(builds, 1);
    // A later load, held or not, finds the work done: ready at once.
    auto again = engine.scenes().loadSceneAsync("Prepared");
    again->allowSceneActivation = false;
    engine.tick(kFrame);
    EXPECT_FLOAT_EQ(again->progress(), 0.9f);
    engine.scenes().loadScene("Prepared");
    engine.tick(kFrame);
    EXPECT_EQ(done, (std::vector<int>{0, 1, 2, 3}));
    EXPECT_EQ(builds, 2);
}

TEST(SceneManagerTest, SynchronousLoadDoesThePreparationFirst) {
    Engine engine;
    std::vector<std::string> order;
    engine.scenes().addScene("Prepared", [&] { order.emplace_back("build"); },
                             {2, [&](int step) { order.push_back("step" + std::to_string(step)); }});
    engine.scenes().loadScene(0);
    engine.tick(kFrame);
    EXPECT_EQ(order, (std::vector<std::string>{"step0", "step1", "build"}));
}

}  // namespace
