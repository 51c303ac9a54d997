#include "shell/GDK_MainMenu.h"

#include "kit/GDK_Settings.h"
#include "kit/GDK_SoundController.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Engine.h"
#include "platform/core/SceneInstance.h"
#include "platform/device/LinkOpener.h"
#include "platform/input/Input.h"
#include "platform/log/Log.h"
#include "platform/storage/Application.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/ScreenFader.h"
#include "rewards/carTypeSelection.h"
#include "rewards/carselection.h"
#include "rewards/gameHander.h"
#include "services/AdmobAds.h"
#include "state/GameManager.h"
#include "state/Progress.h"
#include "state/SaveData.h"
#include "state/SceneNames.h"
#include "state/SurvivalRun.h"

namespace {

// Kept in the run's context rather than on the component, so the choice can be made before a menu
// exists. Left at false, start() goes straight into play.
struct MenuRunSettings {
    bool shellShown = false;
};

// A panel the scene did not assign is skipped, which lets callers pass their references unchecked.
void show(const Ref<GameObject>& panel, bool shown) {
    if (panel) panel->setActive(shown);
}

}  // namespace

GDK_MainMenu* GDK_MainMenu::Instance() {
    return sceneInstance<GDK_MainMenu>(true);
}

void GDK_MainMenu::setShellShown(bool shown) {
    RunContext::current().get<MenuRunSettings>().shellShown = shown;
}

bool GDK_MainMenu::shellShown() {
    return RunContext::current().get<MenuRunSettings>().shellShown;
}

void GDK_MainMenu::awake() {
    GameManager::Instance().InitializeGame();
    // The vehicle selection asks the menu on the flow's canvas for its too-few-coins message.
    carselection::SetTooFewCoinsOpener([](GameObject& canvas) {
        if (auto* menu = canvas.getComponent<GDK_MainMenu>()) menu->OpenErrorMessage();
    });
    CurrentScene = Scenes::MainMenu;
}

void GDK_MainMenu::start() {
    FadeDuration = GDK_Settings::GetFadeDuration();
    show(SettingsScreen, false);
    show(ExitScreen, false);
    // The drag hint is for a new player: the first level only, as its tutorial.
    show(dragtodraw, SaveData::Instance && SaveData::Instance->LevelUnlocked == 0);
    if (GameManager::Instance().IsSFXControllerAvailable()) {
        GDK_SoundController::Instance()->PlayMusicLoop(SoundType::MenuMusic);
    }
    // The consent panel stays up until the player has answered, on this or an earlier run.
    AdmobAds* ads = AdmobAds::instance();
    if (!ads) Log::warning("GDK_MainMenu: no ad service in the scene; the consent panel is not shown");
    // The result is passed on even when it is false, so a consent panel left active in the scene
    // is hidden here.
    show(GDPRScreen, shellShown() && ads && !ads->UserConsentWasSet());
    // This has to come before StartGame(): it sets GameStart and the panels from ContinuesGame,
    // and run afterwards it could put GameStart back to false. On a fresh run without the shell,
    // GameStart goes false and then true within this start(), and the panels follow half a second
    // later.
    StartGameCustomized();
    if (!shellShown() || GameManager::Instance().ContinuesGame) StartGame();
    cam = Camera::main();
    if (auto* canvas = getComponent<Canvas>(); canvas && cam) {
        canvas->worldCamera = cam.get();
        canvas->planeDistance = 1.0f;
    }
}

void GDK_MainMenu::update() {
    // Back is the scene's BackKeyButtons: it closes the screen on top, and opens the exit screen only
    // where nothing else is open.
    if (Input::button("Fire1") && dragtodraw && dragtodraw->activeSelf()) dragtodraw->setActive(false);
}

void GDK_MainMenu::buttonEffect() {
    if (GameManager::Instance().IsSFXControllerAvailable()) {
        GDK_SoundController::Instance()->PlaySingleSFX(SoundType::ButtonPressed);
    }
}

void GDK_MainMenu::StartGameCustomized() {
    // The volume the player chose, not the effect source's: the sound switch silences that one.
    if (VolumeSlider) VolumeSlider->setValueWithoutNotify(GDK_SoundController::StoredVolume());
    bool playing = GameManager::Instance().ContinuesGame;
    show(GamePlayPanel, playing);
    show(MainMenuPanel, !playing);
    if (auto* flow = gameHander::Instance()) {
        if (playing) {
            flow->startPlay();
        } else {
            flow->waitForPlay();
        }
    }
}

void GDK_MainMenu::StartGame() {
    buttonEffect();
    if (SaveData::Instance && SaveData::Instance->LevelUnlocked == 0 && levelTutorial) {
        if (GameObject* tutorial = levelTutorial()) tutorial->setActive(true);
    }
    if (auto* flow = gameHander::Instance()) flow->startPlay();
    startRoutine(showGamePlayPanel());
}

Routine GDK_MainMenu::showGamePlayPanel() {
    co_await seconds(kSwitchToPlaySeconds);
    show(GamePlayPanel, true);
    show(MainMenuPanel, false);
}

// The reference is taken by value because the routine outlives the call that started it; its own
// copy is still there after the wait.
Routine GDK_MainMenu::hideAfterClose(Ref<GameObject> panel) {
    co_await seconds(kCloseSeconds);
    show(panel, false);
}

void GDK_MainMenu::OpenSettingsScreen() {
    buttonEffect();
    show(SettingsScreen, true);
}

void GDK_MainMenu::CloseSettingsScreen() {
    buttonEffect();
    if (SettingPanel) SettingPanel->setTrigger("close");
    startRoutine(hideAfterClose(SettingsScreen));
}

void GDK_MainMenu::OpenRateus() {
    show(RateusPanel, true);
}

void GDK_MainMenu::CloseRateUsScreen() {
    buttonEffect();
    // No field holds this panel's animator, unlike those of the settings and exit panels, so it is
    // looked up below the panel at each close. Without one the panel is still hidden after the
    // same wait.
    if (RateusPanel) {
        if (auto* animator = RateusPanel->getComponentInChildren<Animator>(true))
            animator->setTrigger("close");
    }
    startRoutine(hideAfterClose(RateusPanel));
}

void GDK_MainMenu::OpenExitScreen() {
    buttonEffect();
    show(ExitScreen, true);
}

void GDK_MainMenu::CloseExitScreen() {
    buttonEffect();
    if (exitpanel) exitpanel->setTrigger("close");
    startRoutine(hideAfterClose(ExitScreen));
}

void GDK_MainMenu::ExitGame() {
    Application::quit();
}

void GDK_MainMenu::OpenCarSelection() {
    buttonEffect();
    show(carSelection, true);
}

void GDK_MainMenu::CloseCarSelection() {
    buttonEffect();
    show(carSelection, false);
    // The vehicles on the board take the newly selected look: every vehicle of the level carries the
    // component, the level's counted ones and its helpers alike, so the whole board changes together.
    for (carTypeSelection* look : findObjectsOfType<carTypeSelection>(true)) look->carSelectionUpdate();
}

void GDK_MainMenu::OpenErrorMessage() {
    show(ErrorMessage, true);
}

void GDK_MainMenu::CloseErrorMessage() {
    show(ErrorMessage, false);
}

void GDK_MainMenu::OpenNoInternetMessage() {
    show(NoInternetMessage, true);
}

void GDK_MainMenu::CloseNoInternetMessage() {
    show(NoInternetMessage, false);
}

void GDK_MainMenu::PrivacyDialogue() {
    show(GDPRScreen, true);
}

void GDK_MainMenu::ChangeVolume() {
    if (!GameManager::Instance().IsSFXControllerAvailable() || !VolumeSlider) return;
    // Kept for later scenes and runs; Mute follows it.
    GDK_SoundController::Instance()->SetVolume(VolumeSlider->value());
}

void GDK_MainMenu::showpromo(int i) {
    // Two upper limits apply: the index may not exceed 2, and a link must exist for it. With two
    // links in the list, index 2 passes the first test and fails the second. Negative values are
    // turned away first, so the later cast to an unsigned index cannot wrap.
    if (i < 0 || i > 2 || i >= static_cast<int>(PromoStoreURLs.size())) return;
    LinkOpener::open(PromoStoreURLs[static_cast<std::size_t>(i)]);
}

void GDK_MainMenu::OpenMoreGames() {
    buttonEffect();
    LinkOpener::open(MoreGamesStoreURL);
}

void GDK_MainMenu::RateGame() {
    buttonEffect();
    LinkOpener::open(GameStoreURL);
}

void GDK_MainMenu::ShareGame() {}

void GDK_MainMenu::ResetGame() {
    Progress::reset();
    // Everything this scene shows was read from the old record, and some of it would be written back
    // (the unlock bar's fill is saved as the progress at the next win): the scene is loaded again behind
    // the fader, as the next load would do anyway, and opens as on a fresh start.
    if (StartLoadNextScene) return;
    if (SceneManager::instance().buildIndexOf(kPlayScene) < 0) {
        Log::error(std::string("GDK_MainMenu: no scene named \"") + kPlayScene +
                   "\" in the build list; the reset shows from the next load");
        return;
    }
    StartLoadNextScene = true;
    GameManager& run = GameManager::Instance();
    run.ContinuesGame = false;
    run.ResultPending = false;
    // Nothing is drawn or driven under the curtain: a win there would be the old board's, credited to the
    // fresh record. The level is over as a won one is: routes and vehicles stand still.
    if (auto* flow = gameHander::Instance()) flow->stop();
    ScreenFader::instance().coverLoadReveal(FadeDuration, kPlayScene, FadeDuration);
}

void GDK_MainMenu::PlayLevelsMode() {
    playMode(GameMode::LevelMode);
}

void GDK_MainMenu::PlaySurvivalMode() {
    playMode(GameMode::SurvivalMode);
}

void GDK_MainMenu::PlayDailyLevel() {
    playMode(GameMode::SurvivalMode, true);
}

void GDK_MainMenu::playMode(GameMode mode, bool daily) {
    if (StartLoadNextScene) return;
    buttonEffect();
    StartLoadNextScene = true;
    GameManager& run = GameManager::Instance();
    run.SessionStartScene = CurrentScene;
    run.CurrentGameMode = mode;
    Scenes target = mode == GameMode::SurvivalMode ? SurvivalModeScene : NextScene;
    const bool named = mode == GameMode::SurvivalMode && !SurvivalModeSceneName.empty();
    std::string scene =
        named ? SurvivalModeSceneName : (EnableLoadingScreen ? "LoadingScreen" : sceneName(target));
    if (EnableLoadingScreen && !named) run.NextSceneToLoad = target;
    if (SceneManager::instance().buildIndexOf(scene) < 0) {
        // Not in this build: the menu stays, and the buttons work again.
        Log::error("GDK_MainMenu: no scene named \"" + scene + "\" in the build list; staying on the menu");
        StartLoadNextScene = false;
        return;
    }
    if (mode == GameMode::SurvivalMode) {
        SurvivalRun::current().begin(daily ? SurvivalRun::Kind::Daily : SurvivalRun::Kind::Endless);
        // The mode's scene opens in play, as a level moved on to does.
        run.ContinuesGame = true;
    }
    ScreenFader::instance().coverLoadReveal(FadeDuration, scene, FadeDuration);
}
