// The kit play controller: its pause, settings and briefing screens freeze the clock (timed routines
// wait) and pause the music or not, and give both back; the mode adopted when the run began in its
// scene; retry, next and previous loading their scenes through the fader, unfrozen, once.

#include <gtest/gtest.h>

#include "kit/GDK_SoundController.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/audio/SilentAudioBackend.h"
#include "platform/core/Routine.h"
#include "platform/core/Time.h"
#include "shell/GDK_GameController.h"
#include "shell/KitFixture.h"

namespace {

// Waits one second of game time, then notes it.
class OneSecond : public Component {
public:
    // Stays false for as long as the wait in run() lasts, which makes it the tests' sign of
    // whether game time is passing.
    bool done = false;
    void start() override { startRoutine(run()); }

private:
    Routine run() {
        co_await seconds(1.0f);
        done = true;
    }
};

}  // namespace

// Opens the play scene through the kit fixture and drives it by its buttons, then compares the
// controller's effects on the clock, the game state, the music and the scene loads. The helpers
// look up their objects on each call, so they stay usable after a scene change.
class GameControllerTest : public KitFixture {
protected:
    // Searches anew each time, because a reload brings another controller. The result is
    // dereferenced unchecked, so call it only while the active scene has one.
    GDK_GameController& controller() { return *findObjectOfType<GDK_GameController>(); }
    static AudioSource& music() { return *GDK_SoundController::Instance()->bgAudioSource; }
    // Seconds into the menu music of the voice sounding it, or -1.
    static float musicPosition() {
        // The cast is to a reference, so a backend other than the silent one throws instead of
        // giving a false position.
        auto& backend = dynamic_cast<SilentAudioBackend&>(AudioSystem::current().backend());
        // Tries voice ids 1 to 999 and takes the first one that sounds the menu clip.
        for (VoiceId v = 1; v < 1000; ++v) {
            if (backend.clipOf(v) == GDK_SoundController::Instance()->MainMenuClip)
                return backend.positionSeconds(v);
        }
        return -1.0f;
    }
};

TEST_F(GameControllerTest, PauseSettingsAndBriefingFreezeRoutinesAndPauseTheMusicUntilClosed) {
    struct Case {
        const char* open;  // empty: the briefing, open as the scene starts
        const char* close;
        const char* screen;
        bool pausesMusic;
    };
    const Case cases[] = {
        {"PauseButton", "ResumeButton", "PauseScreen", true},
        {"SettingsButton", "SettingsCloseButton", "SettingsScreen", true},
        {"", "BriefPlayButton", "LevelBrief", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.screen);
        openKit("GamePlay");
        GDK_SoundController::Instance()->PlayMusicLoop(SoundType::MenuMusic);
        // The scene starts with its briefing open. The pause and settings cases close it first,
        // while the briefing case keeps it as the screen under test.
        if (*c.open) pressButton("BriefPlayButton");
        auto& timer = GameObject::create("Timer").addComponent<OneSecond>();
        if (*c.open) pressButton(c.open);
        frames(1);

        EXPECT_TRUE(shown(c.screen));
        EXPECT_FLOAT_EQ(Time::timeScale(), GDK_GameController::kFrozenTimeScale);
        EXPECT_EQ(GameManager::Instance().CurrentGameState, GameState::GamePaused);
        EXPECT_EQ(music().isPaused(), c.pausesMusic);
        // Taken once the freeze is in force, as the mark for both later checks: no movement while
        // paused, and going on from here after closing.
        const float heard = musicPosition();
        seconds(0.5f);
        EXPECT_FALSE(timer.done) << "frozen: the routine waits";
        if (c.pausesMusic) {
            EXPECT_FLOAT_EQ(musicPosition(), heard) << "the music stands where it was";
        }
        // Together with the half second above this makes five seconds frozen, far more than the
        // routine's one second would need at normal speed.
        seconds(4.5f);
        EXPECT_FALSE(timer.done);

        pressButton(c.close);
        EXPECT_FALSE(shown(c.screen));
        EXPECT_FLOAT_EQ(Time::timeScale(), 1.0f);
        EXPECT_EQ(GameManager::Instance().CurrentGameState, GameState::GameResumed);
        EXPECT_FALSE(music().isPaused());
        EXPECT_TRUE(music().isPlaying());
        EXPECT_EQ(music().clip, GDK_SoundController::Instance()->MainMenuClip) << "the same music goes on";
        if (c.pausesMusic) {
            // Allows zero to four frames of play since the mark. Music that had run on through the
            // freeze would be about five seconds further, and music started afresh would normally
            // be behind it.
            EXPECT_NEAR(musicPosition(), heard + 2 * kFrame, 2 * kFrame) << "from where it stood";
        }
        // Slightly more than the routine's whole wait, so it finishes even if none of the wait
        // passed during the freeze.
        seconds(1.1f);
        EXPECT_TRUE(timer.done);
    }
}

TEST_F(GameControllerTest, TheSceneModeIsAdoptedOnlyWhenTheRunBeganInIt) {
    struct Case {
        Scenes sessionStart;
        GameMode expected;
    };
    // The scene's own mode is levels; the run's mode before it is survival.
    const Case cases[] = {{Scenes::GamePlay, GameMode::LevelMode},
                          {Scenes::PlayerSelection, GameMode::SurvivalMode},
                          {Scenes::LoadingScreen, GameMode::SurvivalMode}};
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.sessionStart));
        // The callback sets survival before the scene's controller takes over, so finding level
        // mode afterwards means the controller replaced it, and finding survival means it left the
        // run's mode alone.
        openKit("GamePlay", {}, [&] {
            GameManager::Instance().SessionStartScene = c.sessionStart;
            GameManager::Instance().CurrentGameMode = GameMode::SurvivalMode;
        });
        EXPECT_EQ(GameManager::Instance().CurrentGameMode, c.expected);
    }
}

TEST_F(GameControllerTest, RetryNextAndPreviousLoadTheirScenesUnfrozenOnce) {
    struct Case {
        const char* name;
        const char* button;
        GameMode mode;
        int level;  // CurrentLevel before
        const char* scene;
        int levelAfter;
        Scenes sessionAfter;  // Next marks the run as going on, so the next visit keeps the mode
    };
    // Levels end at 30: next from 29 gives 30 and reloads the play scene, while next from 30 keeps
    // 30 and goes to the level selection. Survival has no next level, so 4 stays 4 and the level
    // selection opens. Retry and previous leave both the level and the session start as they were.
    const Case cases[] = {
        {"retry", "RetryButton", GameMode::LevelMode, 4, "GamePlay", 4, Scenes::PlayerSelection},
        {"retry from the pause", "PauseRetryButton", GameMode::LevelMode, 4, "GamePlay", 4,
         Scenes::PlayerSelection},
        {"next level", "NextLevelButton", GameMode::LevelMode, 4, "GamePlay", 5, Scenes::LoadingScreen},
        {"next from the pause", "PauseNextButton", GameMode::LevelMode, 29, "GamePlay", 30,
         Scenes::LoadingScreen},
        {"next after the last level", "NextLevelButton", GameMode::LevelMode, 30, "LevelSelection", 30,
         Scenes::LoadingScreen},
        {"next in survival", "NextLevelButton", GameMode::SurvivalMode, 4, "LevelSelection", 4,
         Scenes::LoadingScreen},
        {"previous", "PreviousLevelButton", GameMode::LevelMode, 4, "LevelSelection", 4,
         Scenes::PlayerSelection},
        {"previous from the pause", "PausePreviousButton", GameMode::LevelMode, 4, "LevelSelection", 4,
         Scenes::PlayerSelection},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        openKit("GamePlay", {}, [&] {
            // Neither the play scene nor the loading screen, so the value found at the end shows
            // whether the button wrote it.
            GameManager::Instance().SessionStartScene = Scenes::PlayerSelection;
            GameManager::Instance().CurrentGameMode = c.mode;
            GameManager::Instance().CurrentLevel = c.level;
        });
        EXPECT_EQ(controller().currentLevel, c.level);
        pressButton("BriefPlayButton");
        // Buttons whose names begin with "Pause" belong to the pause screen, which has to be
        // opened first. That also makes these cases start from a frozen clock.
        if (std::string(c.button).rfind("Pause", 0) == 0) pressButton("PauseButton");
        const int before = loads();
        pressButton(c.button);
        EXPECT_FLOAT_EQ(Time::timeScale(), 1.0f) << "a level change unfreezes at once";
        // Two more requests while the first change is still under way. Both must be ignored: next
        // from level 4 has to end at 5, not 6, with a single load counted.
        controller().LoadCurrentLevel();
        controller().LoadNextLevel();
        // Read before the level selection, if that comes, makes its own choice.
        EXPECT_EQ(GameManager::Instance().CurrentLevel, c.levelAfter);
        settle();
        EXPECT_EQ(loads(), before + 1) << "one change per visit";
        EXPECT_EQ(activeScene(), c.scene);
        EXPECT_EQ(GameManager::Instance().SessionStartScene, c.sessionAfter);
        if (std::string(c.scene) == "GamePlay") {
            // This is the controller of the new visit, so it shows that the level was carried
            // across the load.
            EXPECT_EQ(controller().currentLevel, c.levelAfter);
            EXPECT_TRUE(shown("LevelBrief")) << "the new visit opens on its briefing";
        }
    }
}

TEST_F(GameControllerTest, ThroughTheLoadingScreenEachChangeHandsItsSceneOn) {
    struct Case {
        const char* button;
        Scenes handedOn;
    };
    for (Case c : {Case{"RetryButton", Scenes::GamePlay}, Case{"NextLevelButton", Scenes::GamePlay},
                   Case{"PreviousLevelButton", Scenes::LevelSelection}}) {
        SCOPED_TRACE(c.button);
        openKit("GamePlay", {}, [this] {
            // Registers an empty loading screen if the fixture has none. Nothing in it moves on to
            // another scene, so the test can stop there.
            if (engine_->scenes().buildIndexOf("LoadingScreen") < 0)
                engine_->scenes().addScene("LoadingScreen", [] {});
        });
        // Set on the live controller after the scene has opened, and before the button that makes
        // use of it.
        controller().EnableLoadingScreen = true;
        pressButton("BriefPlayButton");
        const int before = loads();
        pressButton(c.button);
        // The destination is stored at the press, before the load, for the loading screen to pick
        // up.
        EXPECT_EQ(GameManager::Instance().NextSceneToLoad, c.handedOn);
        // Gives the fade at most 120 frames and stops at the first load, so the scene checked next
        // is the one that load opened.
        for (int f = 0; f < 120 && loads() == before; ++f) frames(1);
        EXPECT_EQ(activeScene(), "LoadingScreen");
    }
}
