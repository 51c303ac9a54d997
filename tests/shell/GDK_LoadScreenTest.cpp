#include "shell/GDK_LoadScreen.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kit/GDK_Settings.h"
#include "kit/GDK_SoundController.h"
#include "platform/audio/AudioSource.h"
#include "platform/log/Log.h"
#include "shell/GDK_LoadingScreen.h"
#include "shell/GDK_SplashScreen.h"
#include "shell/ShellFixture.h"

namespace {

// One frame of the launch as a player would see it.
struct Frame {
    std::string scene;
    float bar = -1.0f;       // the screen's bar, -1 once no screen is up
    float progress = -1.0f;  // its load's progress, -1 before the load starts
    bool activating = false;
    float cover = 0.0f;
};

class LaunchRoadTest : public ShellFixture {
protected:
    Frame sample() {
        Frame f;
        f.scene = engine_->scenes().activeSceneName();
        if (auto* screen = findObjectOfType<GDK_LoadScreen>()) {
            f.bar = screen->LoadingBar ? screen->LoadingBar->fillAmount() : -1.0f;
            f.progress = screen->Async ? screen->Async->progress() : -1.0f;
            f.activating = screen->LevelLoadComplete;
        }
        f.cover = ScreenFader::instance().coverage();
        return f;
    }
    std::vector<Frame> playFor(float s) {
        std::vector<Frame> out;
        for (int i = 0; i < std::lround(s / kFrame); ++i) {
            frames(1);
            out.push_back(sample());
        }
        return out;
    }
};

// The road from launch: splash, loading, "Level1"; each screen holds its load at 0.9 until its bar is
// nearly full, covers the screen, and lets the next scene in behind the cover, once.
TEST_F(LaunchRoadTest, SplashThenLoadingThenPlaySceneEachHeldAtNinetyPercentBehindTheCover) {
    startShell(std::nullopt,
               {fixtures::oneCar(), fixtures::oneCar(), fixtures::oneCar(), fixtures::oneCar()});
    openLaunch();
    std::vector<Frame> road = playFor(12.0f);
    EXPECT_EQ(engine_->scenes().recentScenes(),
              (std::deque<std::string>{"SplashScreen", "LoadingScreen", "Level1"}));

    for (const char* scene : {"SplashScreen", "LoadingScreen"}) {
        SCOPED_TRACE(scene);
        std::vector<Frame> on;
        for (const Frame& f : road) {
            if (f.scene == scene) on.push_back(f);
        }
        ASSERT_FALSE(on.empty());
        // The load waits for the screen's delay, then never passes 0.9 while the screen shows.
        EXPECT_EQ(on.front().progress, -1.0f);
        float last = 0.0f;
        int heldFrames = 0, activatingFrames = 0;
        for (const Frame& f : on) {
            EXPECT_LE(f.progress, 0.9f);
            EXPECT_GE(f.bar, last);
            last = f.bar;
            heldFrames += f.progress >= 0.9f;
            activatingFrames += f.activating;
        }
        EXPECT_GT(heldFrames, 10) << "ready, but held while the bar and the cover run";
        // The switch happens only behind a full cover, fade time plus 0.2 s after activation began.
        EXPECT_GE(on.back().cover, 1.0f);
        EXPECT_NEAR(activatingFrames * kFrame,
                    GDK_Settings::GetFadeDuration() + GDK_LoadScreen::kSettleSeconds, 2.5f * kFrame);
        EXPECT_GE(on.back().bar, GDK_LoadScreen::kActivateAbove);
    }
    // The play scene's load reports its real work: one level template a frame, four in all.
    std::vector<float> loadingProgress;
    for (const Frame& f : road) {
        if (f.scene == "LoadingScreen" && f.progress >= 0.0f &&
            (loadingProgress.empty() || loadingProgress.back() != f.progress))
            loadingProgress.push_back(f.progress);
    }
    const std::vector<float> steps{0.225f, 0.45f, 0.675f, 0.9f};
    ASSERT_EQ(loadingProgress.size(), steps.size());
    for (std::size_t i = 0; i < steps.size(); ++i) EXPECT_NEAR(loadingProgress[i], steps[i], 1e-6f);
    // The fader reveals the menu, and nothing else is loaded.
    EXPECT_EQ(road.back().scene, "Level1");
    EXPECT_EQ(road.back().cover, 0.0f);
    EXPECT_TRUE(shown(menu().MainMenuPanel));
}

TEST_F(LaunchRoadTest, ALoadReadyAtOnceStillRunsTheBarAndActivatesOnce) {
    startRun();
    int builds = 0;
    engine_->scenes().addScene("Loading", [] {
        auto& bar = GameObject::create("Bar").addComponent<Image>();
        auto& screen = GameObject::create("Screen").addComponent<GDK_LoadingScreen>();
        screen.LoadingBar = &bar;
    });
    engine_->scenes().addScene("Level1", [&] { ++builds; });
    engine_->scenes().asyncLoadSeconds = 0.0f;  // ready on the first frame
    engine_->scenes().loadScene(0);
    engine_->scenes().switchNow();
    int framesToActivation = 0;
    while (!findObjectOfType<GDK_LoadScreen>()->LevelLoadComplete && framesToActivation < 1000) {
        frames(1);
        ++framesToActivation;
    }
    // Eased towards 0.9 at the frame time's rate, 80 percent takes about two seconds; then to 98.
    EXPECT_GT(framesToActivation, 120);
    EXPECT_LT(framesToActivation, 400);
    seconds(3.0f);
    EXPECT_EQ(builds, 1);
    EXPECT_EQ(engine_->scenes().activeSceneName(), "Level1");
}

// Coming from a menu, the loading screen asks for the play music, which does not replace the menu
// music it asked for at set-up; and it loads "Level1" whatever scene was named.
TEST_F(LaunchRoadTest, LoadingScreenKeepsTheMenuMusicAndAlwaysLoadsThePlayScene) {
    const Scenes named[] = {Scenes::GamePlay, Scenes::LevelSelection, Scenes::SplashScreen};
    for (Scenes next : named) {
        SCOPED_TRACE(static_cast<int>(next));
        startShell();
        GameManager::Instance().NextSceneToLoad = next;
        engine_->scenes().loadScene("LoadingScreen");
        engine_->scenes().switchNow();
        frames(1);
        auto* sound = GDK_SoundController::Instance();
        ASSERT_NE(sound, nullptr);
        ASSERT_TRUE(sound->bgAudioSource->isPlaying());
        EXPECT_EQ(sound->bgAudioSource->clip, sound->MainMenuClip);
        seconds(6.0f);
        EXPECT_EQ(engine_->scenes().activeSceneName(), "Level1");
        EXPECT_EQ(GDK_SoundController::Instance()->bgAudioSource->clip,
                  GDK_SoundController::Instance()->MainMenuClip);
    }
}

TEST_F(LaunchRoadTest, SplashRoutineSoundsLogsAndLoadsTheNextScene) {
    startShell();
    openLaunch();
    LogCapture log;
    auto* splash = findObjectOfType<GDK_SplashScreen>();
    ASSERT_NE(splash, nullptr);
    splash->startRoutine(splash->Splash());
    EXPECT_TRUE(log.contains("changingscene1"));
    EXPECT_FALSE(log.contains("changingscene"));
    seconds(0.2f);
    EXPECT_TRUE(log.contains("changingscene"));
    EXPECT_TRUE(log.contains("changed"));
    seconds(0.5f);
    EXPECT_EQ(engine_->scenes().activeSceneName(), "LoadingScreen");
}

}  // namespace
