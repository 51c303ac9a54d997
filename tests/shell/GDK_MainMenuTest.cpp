/*
 * Drives the main menu the way a player would, by button presses, the Back key and pointer drags,
 * and checks the panels shown, the pages opened, the scenes loaded, the sound volumes and the save
 * file. A test first starts a shell or a run, sets what the menu should find stored, then opens
 * the menu; the consent panel has to be answered before the title view takes presses. Tests built
 * on a table start again for each case, so that no case depends on the one before it. Progress is
 * checked in two places, the record in memory and the file on disk, because a reset or a win must
 * reach both.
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
#include "kit/GDK_Settings.h"
#include "kit/GDK_SoundController.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Time.h"
#include "platform/device/Device.h"
#include "platform/log/Log.h"
#include "platform/storage/Application.h"
#include "platform/storage/FileSystem.h"
#include "platform/storage/JsonDocument.h"
#include "platform/storage/Prefs.h"
#include "platform/ui/Image.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "services/CrossPromotionManager.h"
#include "services/GDK_PrivacyUpdater.h"
#include "services/GDK_StoreManager.h"
#include "shell/ShellFixture.h"

namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

class MainMenuTest : public ShellFixture {
protected:
    // Parses the file itself and not SaveData::Instance, so a check on the result proves that the
    // write reached the disk. Where a write may still be under way, FinishSaving has to be called
    // first.
    static JsonValue saveOnDisk() {
        return JsonDocument::parse(FileSystem::readText(SaveLoadManager::GetFilePath()).value_or("")).value();
    }
    // Answers the consent panel, so that the title view takes presses.
    void acceptConsent() {
        // The panel stays closed once an answer is stored, and then there is no button to press.
        // The check makes the call harmless in that state, for example when a test opens the menu
        // a second time.
        if (shown(menu().GDPRScreen)) pressButton("ConsentAcceptButton");
    }
};

TEST_F(MainMenuTest, ConsentPanelShowsOnlyWhileNoAnswerIsStored) {
    struct Case {
        const char* name;
        int stored;  // -1: nothing stored
        // False stands for a launch straight into a level: the panel stays away even though no
        // answer is stored.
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
        // Written before openMenu, because the menu decides about the panel as it opens. For -1
        // the write is skipped, so the key is absent and does not hold a -1.
        if (c.stored >= 0) Prefs::setInt("UserConsent", c.stored);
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
    // The second opening finds the stored 1, the same state as "accepted earlier" in the table,
    // but reached this time through the button.
    openMenu();
    EXPECT_FALSE(shown(menu().GDPRScreen));
}

TEST_F(MainMenuTest, TitleViewWaitsForPlayUnlessThePlayerGoesOn) {
    LevelSpec first = fixtures::oneCar();
    first.tutorial = true;
    startShell(std::nullopt, {first});
    openMenu(/*continues=*/false);
    acceptConsent();
    // Four times the half second that the switch to play takes. A title view that started play by
    // its own timer would be caught here; the test for going straight into a level covers the
    // launch where play does start unasked.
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

// Play has begun as soon as the menu is open, with no button pressed. What takes the half second
// is the change of views: the title panel is still up at first and gives way to the play panel
// after kSwitchToPlaySeconds.
TEST_F(MainMenuTest, StraightIntoALevelTheKitStartsPlayAfterHalfASecond) {
    startShell();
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
    // Taken from a default-built updater, so the expected address follows that class and is not
    // written out a second time here. The string is a copy and outlives the temporary object.
    const std::string kPrivacy = GDK_PrivacyUpdater().privacyPolicyUrl;
    struct Case {
        const char* name;
        std::vector<const char*> presses;
        std::function<void()> check;
    };
    // The presses run in order on one freshly opened menu, and the check comes after the last of
    // them. A check that depends on an animation lets the time pass itself, and may press further
    // buttons.
    const std::vector<Case> cases = {
        {"settings from the title",
         {"MenuSettingsButton"},
         [this] { EXPECT_TRUE(shown(menu().SettingsScreen)); }},
        {"settings from play",
         {"PlayButton"},
         [this] {
             seconds(GDK_MainMenu::kSwitchToPlaySeconds);
             pressButton("SettingsButton");
             EXPECT_TRUE(shown(menu().SettingsScreen));
         }},
        {"settings closed after its animation",
         {"MenuSettingsButton", "SettingsCloseButton"},
         [this] {
             // Closing has two stages: the press starts the animation while the screen is still
             // active, and the screen goes after kCloseSeconds. Checking both sides of the wait
             // catches a screen that vanishes at once as well as one that stays.
             EXPECT_TRUE(shown(menu().SettingsScreen));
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
             // The promotion corner belongs to the play view, so the switch from the title has to
             // finish before it can be pressed. With no promotion loaded it falls back to the page
             // for more games.
             seconds(GDK_MainMenu::kSwitchToPlaySeconds);
             pressButton("Promo");
             EXPECT_THAT(Device::openedUrls(), ElementsAre(MenuScreens::kMoreGamesURL));
         }},
        {"one tap on reset only asks",
         {"MenuSettingsButton", "ResetButton"},
         [] { EXPECT_EQ(saveOnDisk()["UserCoins"], 40); }},
        {"reset progress",
         {"MenuSettingsButton", "ResetButton", "ResetButton"},
         [] {
             // The case before this one shows that a single tap leaves 40 coins on disk; the
             // second tap clears them. Coins go from 40 to 0 and the level from 3 to 0, in the
             // file and in memory alike.
             JsonValue save = saveOnDisk();
             EXPECT_EQ(save["UserCoins"], 0);
             EXPECT_EQ(save["LevelUnlocked"], 0);
             EXPECT_EQ(SaveData::Instance->UserCoins, 0);
             EXPECT_EQ(SaveData::Instance->LevelUnlocked, 0);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        startShell(3);
        openMenu();
        // Coins and level both start away from their defaults, so a reset can be told from
        // progress that was left alone. Saving here puts the 40 on disk before the first press,
        // which the one-tap case relies on.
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
        // A load may come at the end of a fade, so time has to pass before loads are counted. The
        // one load expected is that of openMenu itself.
        if (std::string(c.name) != "reset progress") {
            seconds(1.5f);
            EXPECT_EQ(engine_->scenes().loadCount(), 1)
                << "no button of the menu but the reset loads a scene";
        }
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
    // Waits for a write that quitting may have started, so that the file is read whole.
    SaveLoadManager::FinishSaving();
    EXPECT_EQ(saveOnDisk()["LevelUnlocked"], 2);
}

// Back closes the screen on top as its close or no-thanks button would; the exit panel opens only where
// nothing else is open, and Back on it is STAY. A screen busy with its own show (the locks flashing, a
// box springing open) keeps the key; one that cannot be closed (the consent, the result screen) gets the
// exit panel over it.
TEST_F(MainMenuTest, BackClosesTheScreenOnTopOrOpensTheExitPanelWhereNothingIsOpen) {
    // The two outcome fields are read together. A screen in closes goes away and no exit panel
    // comes; null with exitPanel true means the panel opens on top; null with false means the
    // screen on top kept the key and nothing changed. No case has both a closed screen and an exit
    // panel.
    struct Case {
        const char* name;
        std::function<void()> reach;
        const char* closes;  // the screen Back takes away, or null
        bool exitPanel;      // the exit panel is up afterwards
        std::function<void()> check;
    };
    const std::vector<Case> cases = {
        {"title view", [] {}, nullptr, true, {}},
        {"in play",
         [this] {
             pressButton("PlayButton");
             seconds(0.6f);
         },
         nullptr,
         true,
         {}},
        {"settings", [this] { pressButton("MenuSettingsButton"); }, "SettingsPanel", false, {}},
        {"rate us", [this] { pressButton("RateUsButton"); }, "RateusPanel", false,
         [] { EXPECT_THAT(Device::openedUrls(), IsEmpty()); }},
        {"vehicles", [this] { pressButton("VehiclesButton"); }, "carSelection", false, {}},
        {"too few coins over the vehicles",
         [this] {
             pressButton("VehiclesButton");
             pressButton("BuyVehicleButton");
         },
         "ErrorMessage", false, [this] { EXPECT_TRUE(shown("carSelection")) << "only the message goes"; }},
        {"vehicles while the locks flash",
         [this] {
             // The 40 coins given to every case are too few and bring up the error message, as in
             // the case above. With 600 the purchase is accepted, and Back then arrives while the
             // locks are flashing.
             SaveData::Instance->UserCoins = 600;
             pressButton("VehiclesButton");
             pressButton("BuyVehicleButton");
         },
         nullptr, false, [this] { EXPECT_TRUE(shown("carSelection")) << "the purchase goes on"; }},
        {"no internet", [this] { menu().OpenNoInternetMessage(); }, "NoInternetMessage", false, {}},
        {"key chests",
         [this] {
             // The chest screen comes up as the menu opens with three keys in hand, so the keys
             // are set first and the menu is opened again. That second opening is why consent is
             // dealt with once more.
             SaveData::Instance->userKeys = 3;
             openMenu();
             acceptConsent();
         },
         "NewEnvironmentGiftScreen", false,
         [] { EXPECT_EQ(SaveData::Instance->userKeys, 3) << "closed unopened, the keys kept"; }},
        {"surprise box", [this] { flow().OpenSurpriseBox(); }, "surpriseBoxPanel", false,
         [] { EXPECT_EQ(SaveData::Instance->UserCoins, 40) << "declined: no coins"; }},
        {"unlock offer",
         [this] { flow().result.PercentageBasedRewardPanel->setActive(true); },
         "PercentageBasedRewardPanel",
         false,
         {}},
        {"vehicle gift",
         [this] { flow().result.CarGiftScreen->setActive(true); },
         "CarGiftScreen",
         false,
         {}},
        {"promotion banner",
         [] {
             // The image and the loaded flag are put in by hand before ShowPromo, so the case does
             // not wait for a promotion to arrive.
             auto* cross = CrossPromotionManager::Instance();
             GDK_Settings::AddSpriteToInterstitialimages("promo");
             cross->isCrossPromoLoaded = true;
             cross->ShowPromo();
         },
         "PromoBanner(Clone)",
         false,
         {}},
        {"coin store", [] { GDK_StoreManager::Instance()->OpenStore(true); }, "StorePanel", false,
         [] { EXPECT_EQ(Time::timeScale(), 1.0f) << "the game's clock runs again"; }},
        {"consent", [this] { pressButton("PrivacyButton"); }, nullptr, true,
         [this] { EXPECT_TRUE(shown(menu().GDPRScreen)) << "never answered by Back"; }},
        {"result screen",
         [this] {
             // The result screen is reached by ending the level directly, without drawing a path.
             // It cannot be closed by Back, so the exit panel comes up while the result panel
             // stays shown beneath it.
             flow().GameCompleted();
             frames(2);
         },
         nullptr, true, [this] { EXPECT_TRUE(shown(flow().result.GameCompletePanel)); }},
        {"exit panel: stay",
         [this] {
             menu().OpenExitScreen();
             frames(1);
         },
         "ExitScreen", false, [] { EXPECT_FALSE(Application::quitRequested()); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        startShell(3);
        openMenu();
        SaveData::Instance->UserCoins = 40;
        acceptConsent();
        c.reach();
        frames(1);
        // Without this the later check that the screen is gone would also pass for a screen that
        // had failed to open.
        if (c.closes) {
            ASSERT_TRUE(shown(c.closes));
        }
        // If a held key counted again on each frame, the first frame would close the settings and
        // a later one would open the exit panel over the title. The exitPanel check below would
        // then fail, so it covers the held key too.
        Input::simulateKeyDown(Key::Back);
        frames(30);  // held: one press
        Input::simulateKeyUp(Key::Back);
        frames(1);
        // The extra tenth of a second puts the check clearly after the closing animation, not on
        // its last frame.
        seconds(GDK_MainMenu::kCloseSeconds + 0.1f);
        if (c.closes) {
            EXPECT_FALSE(shown(c.closes));
        }
        EXPECT_EQ(shown(menu().ExitScreen), c.exitPanel);
        if (c.check) c.check();
        if (c.exitPanel) {
            // Drawn last: the exit panel's own buttons take the finger, and Back again is STAY.
            back();
            seconds(GDK_MainMenu::kCloseSeconds);
            EXPECT_FALSE(shown(menu().ExitScreen));
        }
        EXPECT_FALSE(Application::quitRequested());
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
    Rect r = RectTransform::of(slider.gameObject()).screenRect();
    // Pressed inside the track, dragged to the share of its length (beyond the ends clamps).
    auto tapAt = [&](float share) {
        // Turns a share of the track into a screen point at half its height: 0 is the left end, 1
        // the right end, and -0.5 lies half a track length to the left of it.
        auto at = [&](float s) {
            return glm::vec2{r.min().x + r.size().x * s, r.min().y + r.size().y * 0.5f};
        };
        // The press has to land on the slider for the drag to belong to it, so it is clamped to
        // the track while the move is not. For tapAt(-0.5) the finger goes down at 0.05 and is
        // dragged to -0.5, which the slider takes as 0. A frame between the events lets the input
        // be handled step by step.
        Input::simulatePointerDown(at(std::clamp(share, 0.05f, 0.95f)));
        frames(1);
        Input::simulatePointerMove(at(share));
        frames(1);
        Input::simulatePointerUp(at(share));
        frames(1);
    };
    tapAt(-0.5f);
    EXPECT_FLOAT_EQ(slider.value(), 0.0f);
    EXPECT_TRUE(GameManager::Instance().Mute);
    EXPECT_FLOAT_EQ(sound->bgAudioSource->volume, 0.0f);
    EXPECT_FLOAT_EQ(sound->sfxAudioSource->volume, 0.0f);
    tapAt(0.5f);
    EXPECT_NEAR(slider.value(), 0.5f, 0.02f);
    EXPECT_FALSE(GameManager::Instance().Mute);
    // The drag lands within 0.02 of the middle, so both sources are compared with the value the
    // slider really took and not with 0.5.
    EXPECT_FLOAT_EQ(sound->bgAudioSource->volume, slider.value());
    EXPECT_FLOAT_EQ(sound->sfxAudioSource->volume, slider.value());
}

TEST_F(MainMenuTest, PromoIndexOutsideTheThreeOpensNothing) {
    startShell();
    openMenu();
    // Valid indices are 0 to 2. The 3 is the first one past the end, -1 lies just before the
    // start, and 100 is far outside.
    for (int i : {3, -1, 100}) menu().showpromo(i);
    EXPECT_THAT(Device::openedUrls(), IsEmpty());
}

// A reset while an older save is still on its way: the default record must win, whole.
TEST_F(MainMenuTest, ResetGameWinsOverASaveOnItsWayAndLeavesAWholeFile) {
    startShell(5);
    openMenu();
    // With background saving on, the record with 99 coins may still be on its way to disk when
    // ResetGame runs. If that older write landed last, the file would show 99 coins and level 5 in
    // place of the zeros expected below.
    SaveLoadManager::SaveInBackground(true);
    SaveData::Instance->UserCoins = 99;
    SaveLoadManager::SaveGame();
    menu().ResetGame();
    SaveLoadManager::FinishSaving();
    JsonValue save = saveOnDisk();
    EXPECT_EQ(save["UserCoins"], 0);
    EXPECT_EQ(save["LevelUnlocked"], 0);
    LogCapture log;
    // A new record is put in place before loading, so LoadGame works from the file just written.
    // The capture starts earlier, so a line about detected changes would be seen.
    SaveData::Instance = std::make_shared<SaveData>();
    SaveLoadManager::LoadGame();
    EXPECT_FALSE(log.contains("<color=Red>Changes Detected</color>"));
    for (const auto& entry : std::filesystem::directory_iterator(dir_))
        EXPECT_EQ(entry.path().string().find(".tmp"), std::string::npos) << entry.path();
    // The switch belongs to the class and not to this test, so it is turned back for the tests
    // that follow.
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
            GDK_MainMenu::setShellShown(true);
            engine_->scenes().addScene("Level1", [] {
                PlayScene::build(std::make_shared<const std::vector<LevelSpec>>(1, fixtures::oneCar()));
            });
        } else {
            startShell();
        }
        // The builder is empty because the test needs only a scene of that name in the build list,
        // not its contents.
        if (c.registered) engine_->scenes().addScene(c.registered, [] {});
        openMenu();
        menu().EnableLoadingScreen = c.loadingScreen;
        menu().NextScene = Scenes::GamePlay;
        menu().SurvivalModeScene = Scenes::LevelSelection;
        menu().SurvivalModeSceneName.clear();  // the kit's way: the scene named after SurvivalModeScene
        LogCapture log;
        // Taken after the menu is open, so the difference later on counts just the loads that the
        // play calls cause.
        int loads = engine_->scenes().loadCount();
        // Both calls come with no frame between them, like a double tap before the fade has moved.
        // The second must not start another load.
        if (c.survival) {
            menu().PlaySurvivalMode();
            menu().PlaySurvivalMode();
        } else {
            menu().PlayLevelsMode();
            menu().PlayLevelsMode();
        }
        untilFaderIdle();
        if (c.expected.empty()) {
            EXPECT_EQ(engine_->scenes().loadCount(), loads);
            // A missing scene starts no fade and blocks nothing, so the second call gets as far as
            // the first and reports again: two lines for two calls.
            EXPECT_EQ(
                log.count("GDK_MainMenu: no scene named \"GamePlay\" in the build list; staying on the menu"),
                2u);
            continue;
        }
        EXPECT_EQ(engine_->scenes().activeSceneName(), c.expected);
        EXPECT_GE(engine_->scenes().loadCount(), loads + 1);
        // The count before the call is also the index of the next scene in the list. With one load
        // so far, index 0 is the menu's scene and index 1 is the first one loaded by the call. The
        // loading screen may go on to another scene, which is why the exact count is checked only
        // without it.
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

// A player well on: level 4, 1013 coins, a bar a third full, two keys, a second vehicle bought and
// selected, sound and vibration off. Written as a run of theirs would have left it.
void writeOldProgress() {
    SaveData& save = *SaveData::Instance;
    save.LevelUnlocked = 3;
    save.UserCoins = 1013;
    save.userCarPercentage = 0.33f;
    save.userKeys = 2;
    save.isPlayerUnlocked[1] = true;
    save.selectedcar = 1;
    save.sound = false;
    save.vibration = false;
    SaveLoadManager::SaveGame();
    // The old progress is dropped from memory once it is on disk, so whatever the menu shows
    // afterwards has come from the file.
    SaveData::Instance = std::make_shared<SaveData>();
}

// The text in brackets is returned when there is no such object or it has no image. A failed
// comparison then prints a readable word, and no null pointer is followed.
std::string spriteOf(const std::string& name) {
    GameObject* o = GameObject::find(name);
    return o && o->getComponent<Image>() ? o->getComponent<Image>()->sprite : "(hidden)";
}

std::string textOf(const std::string& name) {
    GameObject* o = GameObject::find(name);
    return o && o->getComponent<Text>() ? o->getComponent<Text>()->text : "(hidden)";
}

// After RESET PROGRESS everything on the screen and every later save come from the default record: the
// level, the coins, the keys, the bar, the vehicles and both switches, and the next win adds to that alone.
TEST_F(MainMenuTest, ResetShowsTheDefaultRecordAndTheNextWinSavesOnlyThatWin) {
    const LevelSpec level = fixtures::oneCar();
    std::vector<LevelSpec> levels(4, level);
    // Each board gets its own name, so the check on the current level can tell the first board
    // from the fourth, where the old progress stood.
    for (std::size_t i = 0; i < levels.size(); ++i)
        levels[i].name = "Level" + std::to_string(i + 1) + "Board";
    startShell(std::nullopt, levels);
    writeOldProgress();
    openMenu();
    acceptConsent();
    ASSERT_EQ(textOf("CoinBalance"), "1013");
    ASSERT_FLOAT_EQ(GDK_SoundController::Instance()->sfxAudioSource->volume, 0.0f) << "stored sound off";
    pressButton("MenuSettingsButton");
    pressButton("ResetButton");
    pressButton("ResetButton");
    untilFaderIdle();

    // The value is held as a function, so it is read in the loop, after the reset. Everything is
    // compared as text; numbers go through std::to_string on both sides, so 0.0f is "0.000000" in
    // each.
    struct Seen {
        const char* what;
        std::function<std::string()> now;
        std::string expected;
    };
    const std::vector<Seen> seen = {
        {"level number", [] { return textOf("LevelNumber"); }, "1"},
        {"coin counter", [] { return textOf("CoinBalance"); }, "0"},
        {"first key", [] { return spriteOf("Key0"); }, "key_white"},
        {"unlock bar", [this] { return std::to_string(flow().result.PercentageofCar->fillAmount()); },
         std::to_string(0.0f)},
        {"the title view, as on a fresh start",
         [this] { return std::to_string(shown(menu().MainMenuPanel)); }, "1"},
        {"the board's level", [this] { return manager().Currentlevel ? manager().Currentlevel->name : ""; },
         "Level1Board(Clone)"},
        {"effects heard again",
         [] { return std::to_string(GDK_SoundController::Instance()->sfxAudioSource->volume); },
         std::to_string(1.0f)},
    };
    for (const Seen& s : seen) EXPECT_EQ(s.now(), s.expected) << s.what;
    pressButton("MenuSettingsButton");
    EXPECT_EQ(spriteOf("SoundButton"), "sound");
    EXPECT_EQ(spriteOf("VibrationButton"), "vibration");
    pressButton("SettingsCloseButton");
    seconds(GDK_MainMenu::kCloseSeconds);
    pressButton("VehiclesButton");
    EXPECT_EQ(spriteOf("Lock"), "lock") << "the second vehicle is locked again";
    pressButton("BuyVehicleButton");
    EXPECT_TRUE(shown(menu().ErrorMessage));
    EXPECT_EQ(textOf("CoinBalance"), "0") << "too few coins, and the counter says why";
    pressButton("ErrorMessageOkButton");
    pressButton("CarSelectionCloseButton");

    pressButton("PlayButton");
    seconds(GDK_MainMenu::kSwitchToPlaySeconds);
    drawSolution(level);
    // Waits for the result panel, at most 1200 frames, and goes on as soon as it shows. The
    // assertion after the loop turns a drive that never finishes into a failure and not a hang.
    for (int f = 0; f < 1200 && !shown(flow().result.GameCompletePanel); ++f) frames(1);
    ASSERT_TRUE(shown(flow().result.GameCompletePanel));
    seconds(1.0f);
    SaveLoadManager::FinishSaving();
    JsonValue save = saveOnDisk();
    // These numbers show which record the win was added to. From the default record the level
    // becomes 1 and the bar 0 + 0.11 = 0.11; on top of the old one they would be 4 and 0.33 + 0.11
    // = 0.44, with 1013 coins and two keys.
    EXPECT_EQ(save["LevelUnlocked"], 1) << "the win is kept as it happens";
    EXPECT_EQ(save["UserCoins"], 0);
    EXPECT_EQ(save["userKeys"], 0);
    EXPECT_NEAR(save["userCarPercentage"].numberValue(), 0.11, 1e-6);
    EXPECT_EQ(save["selectedcar"], 0);
    EXPECT_FALSE(save["isPlayerUnlocked"][1].boolValue());
    EXPECT_TRUE(save["sound"].boolValue());
    EXPECT_TRUE(save["vibration"].boolValue());
    pressButton("nothanksButton");
    untilFaderIdle();
    SaveLoadManager::FinishSaving();
    // Leaving the result screen saves again or loads on, and the level must still be 1: one win is
    // counted once.
    EXPECT_EQ(saveOnDisk()["LevelUnlocked"], 1);
}

// The chosen volume is a preference: kept across scenes, the sound switch and runs, and every slider
// shows it. A stored value that is not a percent falls back to full volume.
TEST_F(MainMenuTest, TheChosenVolumeIsKeptAndShownAcrossScenesSwitchesAndRuns) {
    struct Case {
        const char* name;
        std::function<void()> between;
        // Slider and effects are separate because the sound switch silences the source without
        // changing the chosen volume. With sound off the slider still shows 0.5 while the effects
        // are at 0.
        float slider;   // what the slider shows afterwards
        float effects;  // the effect source's volume afterwards
    };
    const std::vector<Case> cases = {
        {"the scene loaded again", [this] { openMenu(true); }, 0.5f, 0.5f},
        {"sound switched off and on",
         [this] {
             pressButton("SoundButton");
             pressButton("SoundButton");
             openMenu(true);
         },
         0.5f, 0.5f},
        {"sound off, then the scene loaded again",
         [this] {
             pressButton("SoundButton");
             openMenu(true);
         },
         0.5f, 0.0f},
        {"a new run on the same folder",
         [this] {
             // The old engine is destroyed before the new one is built; a plain assignment would
             // construct the second while the first was still alive. The same data folder carries
             // the stored preference over, and the scenes are registered by hand because
             // startShell is not used here.
             engine_.reset();
             engine_ = std::make_unique<Engine>(Engine::Options{.dataDir = dir_.string()});
             GDK_MainMenu::setShellShown(true);
             GameScenes::registerAll(engine_->scenes(), {fixtures::oneCar()});
             openMenu(true);
         },
         0.5f, 0.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        startShell();
        openMenu();
        acceptConsent();
        pressButton("MenuSettingsButton");
        menu().VolumeSlider->setValue(0.5f);
        c.between();
        // Each case ends with openMenu(true), which leads to the play view, so the settings are
        // opened with that view's button and not the title's.
        pressButton("SettingsButton");
        EXPECT_FLOAT_EQ(menu().VolumeSlider->value(), c.slider);
        auto* sound = GDK_SoundController::Instance();
        EXPECT_FLOAT_EQ(sound->sfxAudioSource->volume, c.effects);
        EXPECT_LE(sound->bgAudioSource->volume, 0.5f) << "the music no louder than chosen";
        // The volume is stored as a whole percent, so 0.5 becomes 50. The default of -1 would show
        // that nothing had been stored.
        EXPECT_EQ(Prefs::getInt("Volume", -1), 50);
    }
}

TEST_F(MainMenuTest, AStoredVolumeThatIsNotAPercentFallsBackToFull) {
    struct Case {
        const char* name;
        // An empty optional leaves the key unwritten, which a number could not express, since
        // negative values are cases of their own.
        std::optional<int> stored;
        float volume;
        bool mute;
    } cases[] = {
        {"nothing stored", std::nullopt, 1.0f, false},
        {"silent", 0, 0.0f, true},
        {"a percent", 37, 0.37f, false},
        {"below zero", -5, 1.0f, false},
        {"above a hundred", 250, 1.0f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        startShell();
        // Stored before the menu opens, so that it is read as a value from an earlier run. 37
        // gives 0.37 and 0 is a valid choice that also mutes. Values outside 0 to 100 are
        // replaced, not clamped: -5 gives 1.0 with sound on, where clamping would give silence.
        if (c.stored) Prefs::setInt("Volume", *c.stored);
        openMenu(true);
        auto* sound = GDK_SoundController::Instance();
        EXPECT_FLOAT_EQ(menu().VolumeSlider->value(), c.volume);
        EXPECT_FLOAT_EQ(sound->sfxAudioSource->volume, c.volume);
        EXPECT_LE(sound->bgAudioSource->volume, c.volume);
        EXPECT_EQ(GameManager::Instance().Mute, c.mute);
    }
}

// A vehicle on its way when the reset is asked stops under the curtain: a win there would be the old
// board's, credited to the fresh record. (The settings' fade can be long; a slow one shows it.)
TEST_F(MainMenuTest, NothingDrivesUnderTheResetsCurtain) {
    const LevelSpec level = fixtures::oneCar();
    startShell(std::nullopt, {level});
    openMenu(/*continues=*/true);
    acceptConsent();
    // With a fade of four seconds, the check one second after the reset falls while the old board
    // is still there under the curtain. A short fade could replace the board first and hide a
    // vehicle that kept moving.
    menu().FadeDuration = 4.0f;
    glm::vec3 home = vehicle("BlueCar").transform().position();
    drawSolution(level);
    seconds(0.5f);
    // Makes sure that the vehicle is really moving before the reset; one that had never started
    // would pass the standstill check below for the wrong reason.
    ASSERT_GT(glm::distance(home, vehicle("BlueCar").transform().position()), 0.5f) << "on its way";
    menu().ResetGame();
    // Taken straight after the reset, so the distance measured a second later is what the vehicle
    // drove under the curtain.
    glm::vec3 at = vehicle("BlueCar").transform().position();
    seconds(1.0f);
    EXPECT_LT(glm::distance(at, vehicle("BlueCar").transform().position()), 0.01f);
    untilFaderIdle();
    SaveLoadManager::FinishSaving();
    JsonValue save = saveOnDisk();
    EXPECT_EQ(save["UserCoins"], 0);
    // A win on the old board would have added its share to the bar, so exactly 0 shows that none
    // was credited to the fresh record.
    EXPECT_EQ(save["userCarPercentage"].numberValue(), 0.0);
    EXPECT_FALSE(shown(flow().result.GameCompletePanel));
}

}  // namespace
