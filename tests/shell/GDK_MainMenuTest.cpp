/*
 * Runs the main menu through simulated presses, keys and drags, then checks what a player would
 * find: the panels shown, the links opened, the save on disk and the scenes loaded. The usual
 * order is startShell for the run and its save, openMenu for the menu itself, and acceptConsent to
 * clear the consent panel, which otherwise takes the presses; only then are buttons pressed and
 * time moved on. Table tests begin a new run for each row, so that the stored answers, coins and
 * opened links of one row do not decide the next. Progress is compared both in SaveData::Instance
 * and in the file, because a change in one does not prove the other.
 */
#include "shell/GDK_MainMenu.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "content/MenuScreens.h"
#include "content/PlayScene.h"
#include "platform/audio/AudioSource.h"
#include "platform/device/Device.h"
#include "platform/log/Log.h"
#include "platform/storage/Application.h"
#include "platform/storage/FileSystem.h"
#include "platform/storage/JsonDocument.h"
#include "platform/ui/Slider.h"
#include "services/GDK_PrivacyUpdater.h"
#include "shell/GDK_SoundController.h"
#include "shell/ShellFixture.h"

namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

class MainMenuTest : public ShellFixture {
protected:
    // Parses the file anew on each call, so a check sees what was really written and not the
    // record in memory. Call it only once a save exists: a file that cannot be read becomes empty
    // text, which holds no record to look into.
    static JsonValue saveOnDisk() {
        return JsonDocument::parse(FileSystem::readText(SaveLoadManager::GetFilePath()).value_or("")).value();
    }
    // Answers the consent panel, so that the title view takes presses.
    void acceptConsent() {
        // Does nothing when the panel is not up, so a test may call it without knowing which
        // answer is stored.
        if (shown(menu().GDPRScreen)) pressButton("ConsentAcceptButton");
    }
};

TEST_F(MainMenuTest, ConsentPanelShowsOnlyWhileNoAnswerIsStored) {
    struct Case {
        const char* name;
        int stored;  // -1: nothing stored
        // Handed to setShellShown before the menu opens; false stands for a start that goes
        // straight into a level.
        bool shellShown;
        bool panel;
    } cases[] = {
        {"first launch", -1, true, true},
        {"accepted earlier", 1, true, false},
        {"denied earlier", 2, true, false},
        {"straight into a level", -1, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        startShell();
        // Stored after startShell and before openMenu, because the menu has to find the answer
        // when it opens. With -1 the key stays unset, which is the state of a first launch.
        if (c.stored >= 0) Prefs::setInt("UserConsent", c.stored);
        // This is a static setting, so each row states it and does not lean on what the row before
        // left.
        GDK_MainMenu::setShellShown(c.shellShown);
        openMenu();
        EXPECT_EQ(shown(menu().GDPRScreen), c.panel);
    }
    // Accepting stores both answers and the panel does not come back, in this run or the nex
    startShell();
    openMenu();
    pressButton("ConsentAcceptButton");
    EXPECT_FALSE(shown(menu().GDPRScreen));
    EXPECT_EQ(Prefs::getInt("UserConsent"), 1);
    EXPECT_EQ(Prefs::getInt("CcpaConsent"), 1);
    // Opened a second time in the same run: now the answer stored by the press decides, not the
    // Prefs value a test wrote.
    openMenu();
    EXPECT_FALSE(shown(menu().GDPRScreen));
}

TEST_F(MainMenuTest, TitleViewWaitsForPlayUnlessThePlayerGoesOn) {
    LevelSpec first = fixtures::oneCar();
    // The flag has to be set before the level is handed over, since the list passed to startShell
    // is built from it on the next line.
    first.tutorial = true;
    startShell(std::nullopt, {first});
    openMenu(/*continues=*/false);
    acceptConsent();
    // Two seconds is four times the half second of the switch to play, so a menu that started play
    // by itself would be caught here.
    seconds(2.0f);
    EXPECT_TRUE(shown(menu().MainMenuPanel));
    EXPECT_FALSE(shown(menu().GamePlayPanel));
    EXPECT_FALSE(flow().GameStart);
    ASSERT_NE(manager().LevelTutorial, nullptr);
    EXPECT_FALSE(manager().LevelTutorial->activeSelf());

    pressButton("PlayButton");
    EXPECT_TRUE(flow().GameStart) << "playable at once";
    EXPECT_TRUE(manager().LevelTutorial->activeSelf()) << "the first level shows its tutorial";
    EXPECT_TRUE(shown(menu().MainMenuPanel)) << "the title view goes half a second later";
    seconds(GDK_MainMenu::kSwitchToPlaySeconds);
    EXPECT_FALSE(shown(menu().MainMenuPanel));
    EXPECT_TRUE(shown(menu().GamePlayPanel));
    EXPECT_TRUE(shown(menu().dragtodraw));
    // The first touch on the board takes the drag hint away.
    press({0, 0, 0});
    EXPECT_FALSE(shown(menu().dragtodraw));

    // Going on from a level: the play view at once.
    openMenu(/*continues=*/true);
    EXPECT_TRUE(flow().GameStart);
    EXPECT_TRUE(shown(menu().GamePlayPanel));
    EXPECT_FALSE(shown(menu().MainMenuPanel));
}

TEST_F(MainMenuTest, StraightIntoALevelTheKitStartsPlayAfterHalfASecond) {
    startShell();
    // Nobody presses Play in this test. Opening the menu starts the game itself, and only the
    // change of panels waits for the half second. No consent panel comes up in this mode, so there
    // is none to accept.
    GDK_MainMenu::setShellShown(false);
    openMenu(/*continues=*/false);
    EXPECT_TRUE(flow().GameStart);
    EXPECT_TRUE(shown(menu().MainMenuPanel));
    seconds(GDK_MainMenu::kSwitchToPlaySeconds);
    EXPECT_FALSE(shown(menu().MainMenuPanel));
    EXPECT_TRUE(shown(menu().GamePlayPanel));
}

// Each of the menu's buttons, pressed on the screen, and what the player would find changed.
TEST_F(MainMenuTest, EveryMenuButtonDoesItsOneThing) {
    // Read from the updater itself, so the privacy row follows the address the code uses. The
    // row's lambda keeps its own copy of the string.
    const std::string kPrivacy = GDK_PrivacyUpdater().privacyPolicyUrl;
    struct Case {
        const char* name;
        // Pressed in order by the loop at the end of the test. A row that has to let an animation
        // run first does the waiting, and any later presses, in its check.
        std::vector<const char*> presses;
        std::function<void()> check;
    };
    // The table is built before any menu exists. The lambdas therefore call menu() when they run,
    // after the loop has opened the row's menu; a reference taken here would have nothing to refer
    // to.
    const std::vector<Case> cases = {
        {"settings from the title",
         {"MenuSettingsButton"},
         [this] { EXPECT_TRUE(shown(menu().SettingsScreen)); }},
        {"settings from play",
         {"PlayButton"},
         [this] {
             // The play view replaces the title only after this wait, and the button pressed next
             // belongs to the play view.
             seconds(GDK_MainMenu::kSwitchToPlaySeconds);
             pressButton("SettingsButton");
             EXPECT_TRUE(shown(menu().SettingsScreen));
         }},
        {"settings closed after its animation",
         {"MenuSettingsButton", "SettingsCloseButton"},
         [this] {
             EXPECT_TRUE(shown(menu().SettingsScreen));
             // Closing takes two steps: the panel stays shown while it is in the Closing state,
             // and is hidden once kCloseSeconds have passed.
             EXPECT_TRUE(menu().SettingPanel->isInState("Closing"));
             seconds(GDK_MainMenu::kCloseSeconds);
             EXPECT_FALSE(shown(menu().SettingsScreen));
         }},
        {"rate us", {"RateUsButton"}, [this] { EXPECT_TRUE(shown(menu().RateusPanel)); }},
        {"rate now opens the store page",
         {"RateUsButton", "RateNowButton"},
         [] { EXPECT_THAT(Device::openedUrls(), ElementsAre(MenuScreens::kGameStoreURL)); }},
        {"rate later",
         {"RateUsButton", "RateLaterButton"},
         [this] {
             seconds(GDK_MainMenu::kCloseSeconds);
             EXPECT_FALSE(shown(menu().RateusPanel));
             EXPECT_THAT(Device::openedUrls(), IsEmpty());
         }},
        {"more games",
         {"MoreGamesButton"},
         [] { EXPECT_THAT(Device::openedUrls(), ElementsAre(MenuScreens::kMoreGamesURL)); }},
        {"promotion links",
         {"PromoLink0", "PromoLink1", "PromoLink2"},
         [this] { EXPECT_EQ(Device::openedUrls(), menu().PromoStoreURLs); }},
        {"privacy dialogue and its policy",
         {"PrivacyButton", "PrivacyPolicyButton"},
         [this, kPrivacy] {
             EXPECT_TRUE(shown(menu().GDPRScreen));
             EXPECT_THAT(Device::openedUrls(), ElementsAre(kPrivacy));
         }},
        {"vehicles open and close",
         {"VehiclesButton", "CarSelectionCloseButton"},
         [this] { EXPECT_FALSE(shown(menu().carSelection)); }},
        {"exit asks first",
         {"MenuSettingsButton"},
         [this] {
             menu().OpenExitScreen();
             frames(1);
             pressButton("ExitNoButton");
             seconds(GDK_MainMenu::kCloseSeconds);
             EXPECT_FALSE(shown(menu().ExitScreen));
             EXPECT_FALSE(Application::quitRequested());
         }},
        {"the promotion corner before a promotion is in",
         {"PlayButton"},
         [this] {
             seconds(GDK_MainMenu::kSwitchToPlaySeconds);
             pressButton("Promo");
             // With no promotion in, the corner falls back to the link of the more-games button.
             EXPECT_THAT(Device::openedUrls(), ElementsAre(MenuScreens::kMoreGamesURL));
         }},
        {"one tap on reset only asks",
         {"MenuSettingsButton", "ResetButton"},
         [] { EXPECT_EQ(saveOnDisk()["UserCoins"], 40); }},
        {"reset progress",
         {"MenuSettingsButton", "ResetButton", "ResetButton"},
         [] {
             // It takes the second tap to clear the progress: the row above taps once and still
             // finds its 40 coins. Both the file and the live record must be zero, or the next
             // save would write the old progress back.
             JsonValue save = saveOnDisk();
             EXPECT_EQ(save["UserCoins"], 0);
             EXPECT_EQ(save["LevelUnlocked"], 0);
             EXPECT_EQ(SaveData::Instance->UserCoins, 0);
             EXPECT_EQ(SaveData::Instance->LevelUnlocked, 0);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The 3 is the number of unlocked levels, looked for on disk again after the presses.
        startShell(3);
        openMenu();
        // The coins are saved before the first press, so memory and disk agree on 40 and a later
        // difference can only come from the buttons.
        SaveData::Instance->UserCoins = 40;
        SaveLoadManager::SaveGame();
        acceptConsent();
        for (const char* b : c.presses) pressButton(b);
        c.check();
        // Nothing but the reset touches the progress.
        if (std::string(c.name) != "reset progress") {
            EXPECT_EQ(SaveData::Instance->UserCoins, 40);
            EXPECT_EQ(saveOnDisk()["LevelUnlocked"], 3);
        }
        // The one load counted is the opening of the menu itself.
        EXPECT_EQ(engine_->scenes().loadCount(), 1) << "no button of the menu loads a scene";
    }
}

TEST_F(MainMenuTest, ExitQuitsWithTheSaveWhole) {
    startShell(2);
    openMenu();
    acceptConsent();
    back();
    ASSERT_TRUE(shown(menu().ExitScreen));
    pressButton("ExitYesButton");
    EXPECT_TRUE(Application::quitRequested());
    // The file is read only after saving has finished; before that, a write might still be under
    // way.
    SaveLoadManager::FinishSaving();
    EXPECT_EQ(saveOnDisk()["LevelUnlocked"], 2);
}

// Back opens the exit panel over whatever screen is up, once however long it is held.
TEST_F(MainMenuTest, BackOpensTheExitScreenOnEveryScreen) {
    struct Case {
        const char* name;
        // Takes the menu from the title view to the screen that Back is then pressed on.
        std::function<void()> reach;
    } cases[] = {
        {"title view", [] {}},
        {"in play",
         [this] {
             pressButton("PlayButton");
             // A little more than the half second of the switch, so Back meets the play view and
             // not the title.
             seconds(0.6f);
         }},
        {"settings", [this] { pressButton("MenuSettingsButton"); }},
        {"rate us", [this] { pressButton("RateUsButton"); }},
        {"vehicles", [this] { pressButton("VehiclesButton"); }},
        {"consent", [this] { pressButton("PrivacyButton"); }},
        {"result screen",
         [this] {
             // The level is ended by a direct call, without playing it, to bring up the result
             // screen.
             flow().GameCompleted();
             frames(2);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        startShell();
        openMenu();
        acceptConsent();
        c.reach();
        Input::simulateKeyDown(Key::Back);
        frames(30);  // held
        Input::simulateKeyUp(Key::Back);
        frames(1);
        EXPECT_TRUE(shown(menu().ExitScreen));
        // Drawn last: the exit panel's own buttons take the finger.
        pressButton("ExitNoButton");
        seconds(GDK_MainMenu::kCloseSeconds);
        EXPECT_FALSE(shown(menu().ExitScreen));
    }
}

TEST_F(MainMenuTest, VolumeSliderSetsBothSourcesAndMute) {
    startShell();
    openMenu();
    acceptConsent();
    pressButton("MenuSettingsButton");
    auto* sound = GDK_SoundController::Instance();
    ASSERT_NE(sound, nullptr);
    Slider& slider = *menu().VolumeSlider;
    EXPECT_FLOAT_EQ(slider.value(), sound->sfxAudioSource->volume) << "the slider shows the effect volume";
    // Measured with the settings screen open; both drags below use this one rectangle.
    Rect r = RectTransform::of(slider.gameObject()).screenRect();
    // Pressed inside the track, dragged to the share of its length (beyond the ends clamps).
    auto tapAt = [&](float share) {
        auto at = [&](float s) {
            return glm::vec2{r.min().x + r.size().x * s, r.min().y + r.size().y * 0.5f};
        };
        // For a share of -0.5 the press lands at 0.05 of the track, and the drag then ends half a
        // track length before its start. The press is clamped because it has to hit the slider;
        // the move is not, because leaving the track is what is being tried.
        Input::simulatePointerDown(at(std::clamp(share, 0.05f, 0.95f)));
        // Down, move and up get a frame each, so the slider meets them as three separate steps.
        frames(1);
        Input::simulatePointerMove(at(share));
        frames(1);
        Input::simulatePointerUp(at(share));
        frames(1);
    };
    tapAt(-0.5f);
    EXPECT_FLOAT_EQ(slider.value(), 0.0f);
    // Mute follows the slider: it is set at zero and, as the second drag shows, cleared again when
    // the value rises.
    EXPECT_TRUE(GameManager::Instance().Mute);
    EXPECT_FLOAT_EQ(sound->bgAudioSource->volume, 0.0f);
    EXPECT_FLOAT_EQ(sound->sfxAudioSource->volume, 0.0f);
    tapAt(0.5f);
    // Only the position has a tolerance. The two volumes are compared with the slider's own value,
    // so they must follow it to float precision.
    EXPECT_NEAR(slider.value(), 0.5f, 0.02f);
    EXPECT_FALSE(GameManager::Instance().Mute);
    EXPECT_FLOAT_EQ(sound->bgAudioSource->volume, slider.value());
    EXPECT_FLOAT_EQ(sound->sfxAudioSource->volume, slider.value());
}

TEST_F(MainMenuTest, PromoIndexOutsideTheThreeOpensNothing) {
    startShell();
    openMenu();
    // The valid indexes are 0 to 2, so 3 is the first one past the end. The calls go straight to
    // the method, which is why the consent panel need not be closed first.
    for (int i : {3, -1, 100}) menu().showpromo(i);
    EXPECT_THAT(Device::openedUrls(), IsEmpty());
}

// A reset while an older save is still on its way: the default record must win, whole.
TEST_F(MainMenuTest, ResetGameWinsOverASaveOnItsWayAndLeavesAWholeFile) {
    startShell(5);
    openMenu();
    // Switched on before the save of 99 coins, so that save may still be unwritten when ResetGame
    // makes its own.
    SaveLoadManager::SaveInBackground(true);
    SaveData::Instance->UserCoins = 99;
    SaveLoadManager::SaveGame();
    menu().ResetGame();
    SaveLoadManager::FinishSaving();
    JsonValue save = saveOnDisk();
    EXPECT_EQ(save["UserCoins"], 0);
    EXPECT_EQ(save["LevelUnlocked"], 0);
    LogCapture log;
    // The file is loaded into a new record with the log captured: a whole file must load without
    // the line looked for below.
    SaveData::Instance = std::make_shared<SaveData>();
    SaveLoadManager::LoadGame();
    EXPECT_FALSE(log.contains("<color=Red>Changes Detected</color>"));
    // No temporary file may be left once saving has finished. The search covers the whole path, so
    // the test directory's own name must not contain ".tmp" either.
    for (const auto& entry : std::filesystem::directory_iterator(dir_))
        EXPECT_EQ(entry.path().string().find(".tmp"), std::string::npos) << entry.path();
    // The switch is static, so it is put back for the tests that follow.
    SaveLoadManager::SaveInBackground(false);
}

TEST_F(MainMenuTest, PlayModesLoadTheirSceneOnceOrStayWhenItIsMissing) {
    struct Case {
        const char* name;
        bool loadingScreen;
        bool survival;
        const char* registered;  // an extra scene of the build, or none
        std::string expected;    // the scene built, or empty: the menu stays
    } cases[] = {
        {"level mode, straight", false, false, "GamePlay", "GamePlay"},
        {"survival mode, straight", false, true, "LevelSelection", "LevelSelection"},
        {"through the loading screen", true, false, nullptr, "LoadingScreen"},
        {"scene not in the build", false, false, nullptr, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.expected.empty()) {
            // A build list of the play scene alone: the kit's scenes are not in it.
            startRun(std::nullopt);
            // This row does without startShell, so it sets the shell flag and registers its one
            // scene by hand.
            GDK_MainMenu::setShellShown(true);
            engine_->scenes().addScene("Level1", [] {
                PlayScene::build(std::make_shared<const std::vector<LevelSpec>>(1, fixtures::oneCar()));
            });
        } else {
            startShell();
        }
        // An empty builder is enough, as the test asks only which scene was loaded and how often.
        if (c.registered) engine_->scenes().addScene(c.registered, [] {});
        openMenu();
        menu().EnableLoadingScreen = c.loadingScreen;
        menu().NextScene = Scenes::GamePlay;
        menu().SurvivalModeScene = Scenes::LevelSelection;
        LogCapture log;
        // Taken after the menu has opened, so its own load is not counted against the buttons. The
        // number also serves as an index below.
        int loads = engine_->scenes().loadCount();
        if (c.survival) {
            // Called twice in a row, like a double tap, before the fader has had a frame to run.
            menu().PlaySurvivalMode();
            menu().PlaySurvivalMode();
        } else {
            menu().PlayLevelsMode();
            menu().PlayLevelsMode();
        }
        untilFaderIdle();
        if (c.expected.empty()) {
            EXPECT_EQ(engine_->scenes().loadCount(), loads);
            // Each of the two calls is refused and logged for itself, hence two lines.
            EXPECT_EQ(
                log.count("GDK_MainMenu: no scene named \"GamePlay\" in the build list; staying on the menu"),
                2u);
            continue;
        }
        EXPECT_EQ(engine_->scenes().activeSceneName(), c.expected);
        // At least one more and not exactly one, because the loading screen goes on to load a
        // scene of its own. The exact count is left to the rows that go straight.
        EXPECT_GE(engine_->scenes().loadCount(), loads + 1);
        // The scenes are listed in the order they were loaded, so after one earlier load the entry
        // at index 1 is the first that the button caused.
        EXPECT_EQ(engine_->scenes().recentScenes()[static_cast<std::size_t>(loads)], c.expected);
        if (!c.loadingScreen) {
            EXPECT_EQ(engine_->scenes().loadCount(), loads + 1) << "pressed twice, loaded once";
        }
        EXPECT_EQ(GameManager::Instance().CurrentGameMode,
                  c.survival ? GameMode::SurvivalMode : GameMode::LevelMode);
        EXPECT_EQ(GameManager::Instance().SessionStartScene, Scenes::MainMenu);
        if (c.loadingScreen) {
            EXPECT_EQ(GameManager::Instance().NextSceneToLoad, Scenes::GamePlay);
        }
    }
}

}  // namespace
