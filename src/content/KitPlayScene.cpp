/*
 * Lays out one level as a backdrop of models and puts the buttons and overlays that act on it on a
 * canvas above. The build reads the chosen level and player from GameManager, forces both into
 * range, and then makes the board, the controller and the screens in that order. The controller
 * has to exist before the buttons, because most of them are bound to its methods. Each overlay
 * hands its root to the controller's Interface as it is made. The briefing is worded from the same
 * level spec as the board, so the two agree.
 */
#include "content/KitPlayScene.h"

#include <algorithm>

#include "content/KitScreen.h"
#include "content/LevelBuilder.h"
#include "content/PlayScene.h"
#include "content/PlayerSelectionScene.h"
#include "content/UiNode.h"
#include "content/art/GameMeshes.h"
#include "gameplay/RotateObject.h"
#include "kit/TextCatalog.h"
#include "platform/core/GameObject.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshFactory.h"
#include "platform/ui/BackKeyButtons.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "rewards/settingscript.h"
#include "shell/GDK_GameController.h"
#include "shell/GDK_NotificationManager.h"
#include "state/GameManager.h"

namespace {

// The board before play: ground, spots, vehicles on their start points, hurdles, sand, coins and keys
// turning.
void buildBoard(const LevelSpec& spec) {
    // The box is one unit thick and centred half a unit down, so its top lies at height 0. The
    // board size has two parts, and its y becomes the depth along world z.
    KitScreen::model("Board", MeshFactory::box({spec.boardSize.x, 1.0f, spec.boardSize.y}, spec.groundColour),
                     {0.0f, -0.5f, 0.0f});
    for (const SpotSpec& s : spec.spots) {
        // Colour and shape are both derived from the spot's colour, so they cannot disagree. The
        // lift of 0.02 keeps the spot out of the ground's own plane, where the two surfaces would
        // flicker.
        KitScreen::model(
            "Spot",
            GameMeshes::parkingSpot(LevelBuilder::colourOf(s.colour), LevelBuilder::shapeOf(s.colour)),
            s.position + glm::vec3(0.0f, 0.02f, 0.0f), s.heading);
    }
    for (const VehicleSpec& v : spec.vehicles) {
        const glm::vec4 colour = LevelBuilder::colourOf(v.colour);
        // Just a model is placed here, with no driving script or physics body added, so the
        // vehicles stay on their start points.
        KitScreen::model(v.name, v.truck ? GameMeshes::truck(colour) : GameMeshes::car(colour), v.start,
                         v.startHeading);
    }
    for (const HurdleSpec& h : spec.hurdles)
        KitScreen::model("Hurdle", GameMeshes::hurdle(h.width), h.position, h.heading);
    for (const AreaSpec& a : spec.sand) {
        // A slab 0.06 thick reaches 0.03 above its centre, so sand centred at height 0 still shows
        // over the ground.
        KitScreen::model("Sand", MeshFactory::box({a.size.x, 0.06f, a.size.y}, {0.86f, 0.76f, 0.52f, 1.0f}),
                         a.center);
    }
    auto pickup = [](const glm::vec3& at, MeshPtr mesh) {
        // The model call returns the object it made, so the turning script can be added to it in
        // the same expression. The spin is about the vertical axis only.
        KitScreen::model("Pickup", std::move(mesh), at + glm::vec3(0.0f, 1.0f, 0.0f))
            .addComponent<RotateObject>()
            .axisSpeed = {0.0f, 120.0f, 0.0f};
    };
    for (const glm::vec3& c : spec.coins) pickup(c, GameMeshes::coin(0.6f));
    for (const glm::vec3& k : spec.keys) pickup(k, GameMeshes::key());
}

Button& pill(GameObject& parent, const std::string& name, float y, glm::vec4 colour,
             const std::string& label) {
    // Height and text size are fixed so that stacked pills match. The pause card sets them 160
    // apart, which leaves a gap of 30 between buttons 130 high.
    return UiNode::button(parent, name, {0, y}, {600, 130}, colour, label, 58);
}

}  // namespace

// Exactly one vehicle takes the fixed sentence, and any other count, zero included, goes through
// the counted one. Three vehicles and two hurdles give the counted text for 3, a line break and a
// single hurdle sentence.
std::string KitPlayScene::briefing(const LevelSpec& spec) {
    const std::size_t n = spec.vehicles.size();
    std::string text = n == 1 ? TextCatalog::text("kit.brief_one")
                              : TextCatalog::number("kit.brief_many", static_cast<int>(n));
    if (!spec.hurdles.empty()) text += "\n" + TextCatalog::text("kit.brief_hurdles");
    return text;
}

void KitPlayScene::build(const std::vector<LevelSpec>& levels) {
    GameManager& gm = GameManager::Instance();
    // Kept at 1 or more even for an empty list, because the clamp below needs an upper bound that
    // is not under its lower one.
    const int levelCount = std::max(1, static_cast<int>(levels.size()));
    // Levels count from 1 here and from 0 in the list. With three levels, a stored 5 becomes 3 and
    // reads index 2, and a stored 0 becomes 1 and reads index 0.
    const int level = std::clamp(gm.CurrentLevel, 1, levelCount);
    // An empty list yields a default spec, so the rest of the build needs no special case.
    const LevelSpec spec = levels.empty() ? LevelSpec{} : levels[static_cast<std::size_t>(level - 1)];
    const auto& players = PlayerSelectionScene::players();
    // The player number is one-based and clamped in the same way, which relies on the player list
    // having at least one entry.
    const auto& player =
        players[static_cast<std::size_t>(std::clamp(gm.CurrentPlayer, 1, int(players.size())) - 1)];

    KitScreen::Screen screen = KitScreen::open({0.55f, 0.78f, 0.95f, 1.0f});
    GameObject& canvas = screen.canvas;
    PlayScene::fitCameraToBoard(screen.camera, spec.boardSize);
    buildBoard(spec);

    auto& controller = canvas.addComponent<GDK_GameController>();
    controller.PreviousScene = Scenes::LevelSelection;
    controller.NextScene = Scenes::GamePlay;
    controller.EnableLoadingScreen = false;  // the loading screen always goes on to "Level1"
    controller.ModeType = GameMode::LevelMode;
    controller.PlayableLevels = levelCount;
    controller.currentLevel = level;
    controller.CurrentScene = Scenes::GamePlay;
    // The overlay this flag refers to is made near the end of the build, where it is stored in
    // Interface.LevelBrief.
    controller.ShowLevelBriefAtStart = true;
    GameObject::create("NotificationManager").addComponent<GDK_NotificationManager>();

    // The play screen.
    const std::string levelName = TextCatalog::number("kit.level", level);
    UiNode::outlined(canvas, "LevelNumber", {0.5f, 1.0f}, {0, -110}, {600, 110}, 72).text = levelName;
    // Any mode other than survival gets the levels caption.
    const char* mode = gm.CurrentGameMode == GameMode::SurvivalMode ? "kit.survival" : "kit.levels";
    UiNode::outlined(canvas, "ModeAndPlayer", {0.5f, 1.0f}, {0, -200}, {900, 80}, 44).text =
        TextCatalog::text(mode) + "  |  " + player.name;
    Button& settings =
        UiNode::iconButton(canvas, "SettingsButton", {0.0f, 1.0f}, {110, -120}, 120, "settings");
    KitScreen::bind(settings, controller, &GDK_GameController::OpenSettings);
    Button& pause = UiNode::iconButton(canvas, "PauseButton", {1.0f, 1.0f}, {-110, -120}, 120, "disc_blue");
    // The pause sign, the same in every language.
    UiNode::text(pause.gameObject(), "Label", {0, 4}, {120, 120}, 60, KitScreen::kWhite).text = "II";
    KitScreen::bind(pause, controller, &GDK_GameController::PauseGame);
    struct Change {
        const char* name;
        float x;
        const char* sprite;
        void (GDK_GameController::*op)();
    };
    // The three methods share one signature, so a table of member pointers lets a single loop make
    // and bind the buttons.
    const Change changes[] = {{"PreviousLevelButton", -300, "prev", &GDK_GameController::LoadPreviousLevel},
                              {"RetryButton", 0, "retry", &GDK_GameController::LoadCurrentLevel},
                              {"NextLevelButton", 300, "next", &GDK_GameController::LoadNextLevel}};
    for (const Change& c : changes) {
        KitScreen::bind(UiNode::iconButton(canvas, c.name, {0.5f, 0.0f}, {c.x, 150}, 150, c.sprite),
                        controller, c.op);
    }

    // Pause.
    UiNode::Overlay paused = UiNode::overlay(canvas, "PauseScreen", {860, 1040}, "kit.paused");
    controller.Interface.PauseScreen = &paused.root;
    // Kept by reference, unlike the other pills on this card, because the back key list at the end
    // needs it.
    Button& resume = pill(paused.card, "ResumeButton", 200, KitScreen::kGreen, "kit.resume");
    KitScreen::bind(resume, controller, &GDK_GameController::ResumeGame);
    KitScreen::bind(pill(paused.card, "PauseRetryButton", 40, KitScreen::kOrange, "kit.retry"), controller,
                    &GDK_GameController::LoadCurrentLevel);
    KitScreen::bind(pill(paused.card, "PauseNextButton", -120, KitScreen::kBlue, "kit.next_level"),
                    controller, &GDK_GameController::LoadNextLevel);
    KitScreen::bind(pill(paused.card, "PausePreviousButton", -280, KitScreen::kBlue, "kit.levels"),
                    controller, &GDK_GameController::LoadPreviousLevel);

    // Settings: the sound and vibration switches.
    UiNode::Overlay set = UiNode::overlay(canvas, "SettingsScreen", {860, 900}, "common.settings");
    controller.Interface.SettingsScreen = &set.root;
    // The switches script sits on the overlay's root and needs both its picture names and its two
    // buttons. The buttons are assigned before the binding below dereferences them.
    auto& switches = set.root.addComponent<settingscript>();
    switches.soundOn = "sound";
    switches.soundOff = "sound_off_grey";
    switches.vibrationOn = "vibration";
    switches.vibrationOff = "vibration_off_grey";
    switches.Sound = &UiNode::iconButton(set.card, "SoundButton", {0.5f, 0.5f}, {-180, 90}, 220, "");
    switches.vibration = &UiNode::iconButton(set.card, "VibrationButton", {0.5f, 0.5f}, {180, 90}, 220, "");
    UiNode::text(set.card, "SoundCaption", {-180, -70}, {340, 70}, 46, KitScreen::kInk, "settings.sound");
    UiNode::text(set.card, "VibrationCaption", {180, -70}, {340, 70}, 46, KitScreen::kInk,
                 "settings.vibration");
    KitScreen::bind(*switches.Sound, switches, &settingscript::SoundOnOff);
    KitScreen::bind(*switches.vibration, switches, &settingscript::VibrationOnOff);
    Button& closeSettings = UiNode::button(set.card, "SettingsCloseButton", {0, -310}, {460, 120},
                                           KitScreen::kBlue, "common.close", 54);
    KitScreen::bind(closeSettings, controller, &GDK_GameController::CloseSettings);

    // The briefing.
    UiNode::Overlay brief = UiNode::overlay(canvas, "LevelBrief", {860, 760}, "");
    // The level name is already finished text, not a catalogue key, so it is written straight into
    // the title. The lookup relies on the overlay's card having a child called "Title" that
    // carries a Text.
    brief.card.transform().find("Title")->gameObject().getComponent<Text>()->text = levelName;
    controller.Interface.LevelBrief = &brief.root;
    UiNode::text(brief.card, "Briefing", {0, 60}, {760, 200}, 50, KitScreen::kInk).text = briefing(spec);
    Button& go = pill(brief.card, "BriefPlayButton", -220, KitScreen::kGreen, "common.play");
    KitScreen::bind(go, controller, &GDK_GameController::HideLevelBrief);

    // Back closes what is open over the play screen, else pauses.
    for (Button* b : {&resume, &closeSettings, &go, &pause}) screen.back.buttons.emplace_back(b);
}
