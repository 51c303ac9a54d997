// The kit's scenes in the build list: the Back key on each screen, and "MainMenu" landing on the play
// scene's menu rather than in play.

#include <gtest/gtest.h>

#include "platform/core/Time.h"
#include "shell/KitFixture.h"

class KitScenesTest : public KitFixture {};

TEST_F(KitScenesTest, BackOnEachScreenDoesWhatItsBackButtonDoes) {
    struct Case {
        const char* name;
        const char* scene;
        GameMode mode;
        const char* after;  // the scene Back leads to
    };
    const Case cases[] = {
        {"level selection", "LevelSelection", GameMode::LevelMode, "MainMenu"},
        {"player selection in level mode", "PlayerSelection", GameMode::LevelMode, "LevelSelection"},
        {"player selection in survival", "PlayerSelection", GameMode::SurvivalMode, "MainMenu"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        openKit(c.scene, {}, [&] { GameManager::Instance().CurrentGameMode = c.mode; });
        const int before = loads();
        pressBack();
        pressBack();  // during the fade: nothing more
        settle();
        EXPECT_EQ(loads(), before + 1);
        EXPECT_EQ(activeScene(), c.after);
    }
}

TEST_F(KitScenesTest, BackOnTheKitPlaySceneClosesWhatIsOpenElsePauses) {
    openKit("GamePlay");
    struct Step {
        const char* open;  // a button pressed first, or empty
        bool pausedAfter;
        const char* shownAfter;  // empty: nothing over the play screen
    };
    // The scene opens on its briefing.
    const Step steps[] = {
        {"", false, ""},                // Back closes the briefing
        {"", true, "PauseScreen"},      // then pauses
        {"", false, ""},                // and resumes
        {"SettingsButton", false, ""},  // closes the settings
    };
    EXPECT_TRUE(shown("LevelBrief"));
    for (const Step& s : steps) {
        SCOPED_TRACE(std::string("after ") + s.open);
        if (*s.open) pressButton(s.open);
        pressBack();
        EXPECT_EQ(Time::timeScale() < 1.0f, s.pausedAfter);
        for (const char* screen : {"LevelBrief", "PauseScreen", "SettingsScreen"}) {
            EXPECT_EQ(shown(screen), std::string(screen) == s.shownAfter) << screen;
        }
    }
    EXPECT_EQ(activeScene(), "GamePlay");
}

TEST_F(KitScenesTest, MainMenuOpensThePlaySceneOnItsMenuNotInPlay) {
    openKit("LevelSelection", [](SaveData& s) { s.LevelUnlocked = 4; });
    GameManager::Instance().ContinuesGame = true;  // as the last level left it
    pressButton("BackButton");
    settle();
    EXPECT_EQ(activeScene(), "MainMenu");
    EXPECT_FALSE(GameManager::Instance().ContinuesGame);
    ASSERT_NE(levelManagers::Instance(), nullptr) << "the play scene with its level";
    EXPECT_EQ(SaveData::Instance->LevelUnlocked, 4);
}
