#pragma once
// GDK_MainMenu: the menu layer of the play scene "Level1". The menu and the level share the scene, so
// starting a game switches the menu's own panels (title view to in-play view) and sets the level-flow
// controller's GameStart. It also owns the settings, rate-us, exit, consent and vehicle panels, the
// volume slider, the outward links and the reset of the progress. It loads the run's progress when the
// scene is created, so it must be created before the level manager.
// RESET PROGRESS resets the save and loads the scene again behind the fader, so that what the player
// sees and every later save come from the default record.

#include <functional>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/render/Camera.h"
#include "platform/ui/Animator.h"
#include "platform/ui/Slider.h"
#include "state/GameEnums.h"

class GDK_MainMenu : public Component {
public:
    static GDK_MainMenu* Instance();

    float FadeDuration = 0.5f;
    bool StartLoadNextScene = false;
    bool EnableLoadingScreen = false;
    Scenes NextScene = Scenes::GamePlay;
    Scenes SurvivalModeScene = Scenes::GamePlay;
    // The survival scene's name in the build list, when it is not one of the Scenes (empty: the scene
    // named after SurvivalModeScene).
    std::string SurvivalModeSceneName;
    Ref<GameObject> GDPRScreen;
    Ref<GameObject> SettingsScreen;
    Ref<GameObject> ExitScreen;
    Ref<GameObject> carSelection;
    Ref<GameObject> MainMenuPanel;
    Ref<GameObject> GamePlayPanel;
    Ref<Animator> SettingPanel;
    Ref<Animator> exitpanel;
    Ref<Slider> VolumeSlider;
    Scenes CurrentScene = Scenes::MainMenu;
    Ref<Camera> cam;        // the play camera; the level's confetti hangs from it
    Ref<GameObject> promo;  // cross-promotion corner, hidden once a route is begun
    Ref<GameObject> ErrorMessage;
    Ref<GameObject> NoInternetMessage;
    Ref<GameObject> dragtodraw;
    Ref<GameObject> RateusPanel;

    // The publisher's links (settings of the build); each goes through LinkOpener.
    std::string GameStoreURL;
    std::string MoreGamesStoreURL;
    std::vector<std::string> PromoStoreURLs;

    // What the menu needs of the level on the board, given by the scene (the level manager is not the
    // menu's to know): its tutorial object.
    std::function<GameObject*()> levelTutorial;

    // Whether this run shows the game's shell: the title view waits for the play button (rather than
    // play starting by itself after half a second, the kit's way) and the consent panel is shown while no
    // answer is stored. The program's launch from the splash screen shows it; runs that go straight
    // into a level (--level, --script, --autoplay, the tests' scenes) play at once and ask nothing.
    static void setShellShown(bool shown);
    static bool shellShown();

    void awake() override;
    void start() override;
    void update() override;

    void StartGameCustomized();
    void StartGame();

    void OpenSettingsScreen();
    void CloseSettingsScreen();
    void OpenRateus();
    void CloseRateUsScreen();
    void OpenExitScreen();
    void CloseExitScreen();
    void ExitGame();
    void OpenCarSelection();
    void CloseCarSelection();
    void OpenErrorMessage();
    void CloseErrorMessage();
    void OpenNoInternetMessage();
    void CloseNoInternetMessage();
    void PrivacyDialogue();
    void ChangeVolume();
    void showpromo(int i);
    void OpenMoreGames();
    void RateGame();
    void ShareGame();
    void ResetGame();
    void PlayLevelsMode();
    void PlaySurvivalMode();
    // The survival mode on the day's level: the same level for every player on a date.
    void PlayDailyLevel();

    static constexpr float kCloseSeconds = 0.5f;         // a panel's close animation, then it is hidden
    static constexpr float kSwitchToPlaySeconds = 0.5f;  // title view to in-play view after StartGame
    static constexpr const char* kPlayScene = "Level1";  // the scene the menu shares with the level

private:
    void buttonEffect();
    void playMode(GameMode mode, bool daily = false);
    Routine hideAfterClose(Ref<GameObject> panel);
    Routine showGamePlayPanel();
};
