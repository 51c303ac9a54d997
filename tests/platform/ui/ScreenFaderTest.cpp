// The screen fader: cover, load, reveal as one queued sequence that outlives the scene it began in.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "UiScene.h"
#include "platform/core/Engine.h"
#include "platform/log/Log.h"
#include "platform/ui/ScreenFader.h"
#include "platform/ui/UiEventSystem.h"

using ui_scene::kFrame;

using ui_scene::TwoScenes;

TEST(ScreenFaderTest, CoversLoadsAndRevealsOverTheGivenTimesAcrossTheSceneLoad) {
    TwoScenes s;
    int loads = s.engine.scenes().loadCount();
    ScreenFader& fader = ScreenFader::instance();
    fader.coverLoadReveal(0.5f, "Level1", 0.4f);
    // At sixty frames a second, 15 frames are 0.25 s of the 0.5 s cover. One frame moves the
    // coverage by 1/30, so the tolerance of 0.04 allows for one frame either way.
    s.frames(15);
    EXPECT_NEAR(fader.coverage(), 0.5f, 0.04f) << "half way through the cover";
    EXPECT_EQ(s.engine.scenes().loadCount(), loads) << "no load before the screen is covered";
    s.frames(16);  // 0.5 s in all, and the frame of the switch
    EXPECT_EQ(s.engine.scenes().activeSceneName(), "Level1");
    EXPECT_EQ(s.engine.scenes().loadCount(), loads + 1);
    EXPECT_FLOAT_EQ(fader.coverage(), 1.0f) << "the new scene appears under a covered screen";
    // 12 frames are 0.2 s of the 0.4 s reveal. One frame is worth 1/24 here, hence the slightly
    // wider tolerance.
    s.frames(12);
    EXPECT_NEAR(fader.coverage(), 0.5f, 0.05f) << "half way through the reveal";
    // 26 frames of reveal in all, two more than the 24 it needs, so the coverage must have stopped
    // at exactly 0.
    s.frames(14);
    EXPECT_FLOAT_EQ(fader.coverage(), 0.0f);
    EXPECT_FALSE(fader.busy());
    EXPECT_EQ(&ScreenFader::instance(), &fader) << "the same fader serves the whole run";
}

TEST(ScreenFaderTest, ItsCurtainTakesPressesWhileBusyAndLetsThemThroughOnceClear) {
    TwoScenes s;
    ScreenFader::instance().coverLoadReveal(0.5f, "Level1", 0.4f);
    // The test runs no frame between the call and this tap, so the curtain must take presses from
    // the very start, not only once it is dark.
    ui_scene::tap(s.engine, {540, 960});
    EXPECT_TRUE(s.clicks.empty()) << "a button under a closing scene cannot start a second change";
    // One second, longer than the 0.9 s of cover and reveal together.
    s.frames(60);
    ui_scene::tap(s.engine, {540, 960});
    EXPECT_EQ(s.clicks, std::vector<std::string>{"Level1Button"});
}

TEST(ScreenFaderTest, CallsAreQueuedInOrderAndAZeroTimeStepIsImmediate) {
    TwoScenes s;
    ScreenFader& fader = ScreenFader::instance();
    // fadeIn brings the curtain in and so covers the screen; fadeOut clears it.
    fader.fadeIn(0.0f);
    fader.loadScene("Level1");
    fader.fadeOut(0.2f);
    fader.fadeIn(0.2f);
    fader.loadScene("Menu");
    fader.fadeOut(0.0f);
    // Even the step of zero time is still waiting: steps run in frames, not inside the call that
    // queues them.
    EXPECT_EQ(fader.pendingSteps(), 6u);
    s.frames(2);
    EXPECT_EQ(s.engine.scenes().activeSceneName(), "Level1");
    // The two fades of 0.2 s need 24 frames; the rest is margin for the second load and the last
    // step.
    s.frames(60);
    EXPECT_EQ(s.engine.scenes().activeSceneName(), "Menu");
    EXPECT_FALSE(fader.busy());
    EXPECT_FLOAT_EQ(fader.coverage(), 0.0f);
}

TEST(ScreenFaderTest, ASceneWithItsOwnFaderGivesWayToTheRunsAndAnUnknownSceneIsLoggedAndSkipped) {
    TwoScenes s;
    ScreenFader& first = ScreenFader::instance();
    GameObject::create("SceneFader").addComponent<ScreenFader>();
    // The newcomer is gone after one frame, so a reference taken earlier from instance() stays
    // good.
    s.frames(1);
    EXPECT_EQ(s.engine.findObjectsOfType<ScreenFader>(true).size(), 1u);
    EXPECT_EQ(&ScreenFader::instance(), &first);

    // The capture must begin before the frames that run the bad load, or its log line would be
    // missed.
    LogCapture capture;
    first.fadeIn(0.1f);
    first.loadScene("Nowhere");
    first.fadeOut(0.1f);
    s.frames(20);
    EXPECT_EQ(s.engine.scenes().activeSceneName(), "Menu");
    EXPECT_FALSE(first.busy()) << "a bad step must not hold the curtain down";
    EXPECT_FLOAT_EQ(first.coverage(), 0.0f);
    // An assert, because the next line reads the first entry and an empty list has none.
    ASSERT_EQ(capture.lines().size(), 1u);
    EXPECT_NE(capture.lines()[0].text.find("Nowhere"), std::string::npos);
}

TEST(ScreenFaderTest, APreparedFaderShowsNothingUntilAskedForAndThenCoversAsAFreshOneDoes) {
    TwoScenes s;
    auto shownPanelNames = [&] {
        std::vector<std::string> names;
        for (GameObject* p : s.engine.system<UiEventSystem>().shownPanels()) names.push_back(p->name);
        return names;
    };
    // Taken before prepare(), so the later comparison finds an added panel without the test
    // knowing which panels the scene has.
    const std::vector<std::string> before = shownPanelNames();
    ScreenFader::prepare();
    ScreenFader::prepare();  // one fader a run
    s.frames(2);
    EXPECT_EQ(shownPanelNames(), before) << "no curtain among the panels";
    EXPECT_EQ(s.engine.findObjectsOfType<ScreenFader>(true).size(), 1u);

    int loads = s.engine.scenes().loadCount();
    ScreenFader& fader = ScreenFader::instance();
    fader.coverLoadReveal(0.5f, "Level1", 0.4f);
    s.frames(15);  // a quarter of a second: half covered
    EXPECT_NEAR(fader.coverage(), 0.5f, 0.05f);
    std::vector<std::string> covering = shownPanelNames();
    EXPECT_NE(std::find(covering.begin(), covering.end(), "Curtain"), covering.end());
    // With the 15 frames before, 1.25 s in all, past the 0.9 s of the whole sequence.
    s.frames(60);
    EXPECT_EQ(s.engine.scenes().loadCount(), loads + 1);
    EXPECT_FALSE(fader.busy());
    EXPECT_FLOAT_EQ(fader.coverage(), 0.0f);
}
