#include "content/SurvivalScene.h"

#include <algorithm>
#include <string>
#include <string_view>

#include "content/BoardCamera.h"
#include "content/LevelBuilder.h"
#include "content/PlayScene.h"
#include "content/SurvivalLevels.h"
#include "content/UiNode.h"
#include "content/UiPalette.h"
#include "gameplay/Fog.h"
#include "gameplay/levelManagers.h"
#include "kit/TextCatalog.h"
#include "platform/core/Engine.h"
#include "platform/render/Camera.h"
#include "platform/render/RenderSettings.h"
#include "platform/ui/BackKeyButtons.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "rewards/SurvivalRunScreen.h"
#include "rewards/gameHander.h"
#include "shell/GDK_MainMenu.h"
#include "state/GameManager.h"
#include "state/SurvivalRun.h"

namespace {

using UiPalette::kBlue;
using UiPalette::kGreen;
using UiPalette::kInk;

template <class T>
T* componentOf(const char* objectName) {
    GameObject* o = GameObject::find(objectName);
    return o ? o->getComponent<T>() : nullptr;
}

// An object under `root` by name, shown or hidden.
GameObject* findUnder(Transform& root, std::string_view name) {
    for (Transform* child : root.children()) {
        if (child->gameObject().name == name) return &child->gameObject();
        if (GameObject* deeper = findUnder(*child, name)) return deeper;
    }
    return nullptr;
}

void buildRunOver(GameObject& canvas, SurvivalRunScreen& screen, bool daily) {
    UiNode::Overlay s = UiNode::overlay(canvas, "RunOverPanel", {900, 1000}, "mode.run_over");
    screen.RunOverPanel = &s.root;
    if (auto* title = s.card.getComponentInChildren<Text>(true)) screen.runOverTitle = title;
    UiNode::image(UiNode::create(s.card, "BrokenHeart", {0.5f, 0.5f}, {0, 230}, {150, 150}), "heart",
                  {0.8f, 0.3f, 0.35f, 1.0f});
    screen.runOverLength = &UiNode::text(s.card, "RunLength", {0, 80}, {820, 90}, 60, kInk);
    screen.runOverBest =
        &UiNode::text(s.card, "RunBest", {0, -20}, {820, 80}, 52, {0.85f, 0.6f, 0.05f, 1.0f});
    Button& again = UiNode::button(s.card, "NewRunButton", {0, -180}, {600, 140}, kGreen,
                                   daily ? "mode.try_again" : "mode.new_run", 64);
    again.onClick.addListener([] {
        if (auto* run = SurvivalRunScreen::Instance()) run->NewRun();
    });
    Button& home = UiNode::button(s.card, "RunHomeButton", {0, -350}, {460, 120}, kBlue, "mode.home", 54);
    home.onClick.addListener([] {
        if (auto* run = SurvivalRunScreen::Instance()) run->GoHome();
    });
}

// The horizon in fog.
void buildScenery() {
    RenderSettings& look = RenderSettings::current();
    look.fog = true;
    look.fogMode = FogMode::Linear;
    look.fogStartDistance = 45.0f;
    look.fogEndDistance = 140.0f;
    GameObject::create("Fog").addComponent<Fog>().fogColor = {0.62f, 0.8f, 0.95f, 1.0f};
}

}  // namespace

void SurvivalScene::build() {
    GameManager& manager = GameManager::Instance();
    SurvivalRun& run = SurvivalRun::current();
    // Opened directly (--scene Survival): an endless run from its start.
    if (!run.active()) run.begin(SurvivalRun::Kind::Endless);
    manager.CurrentGameMode = GameMode::SurvivalMode;
    const int levelNumber = run.levelNumber();
    const LevelSpec spec = SurvivalLevels::levelFor(run.levelSeed(levelNumber), run.difficulty());
    SurvivalRunScreen* screen = nullptr;
    const bool daily = run.daily();
    PlayScene::build({LevelBuilder::makeTemplate(spec)}, [&](GameObject& canvas) {
        screen = &canvas.addComponent<SurvivalRunScreen>();
        screen->runLevel = levelNumber;
        buildRunOver(canvas, *screen, daily);
    });
    buildScenery();
    // Each level of a run comes in from afar: the camera eases onto its board.
    if (Camera* camera = Camera::main()) {
        if (auto* framing = camera->getComponent<BoardCamera>()) framing->easeInMetres = kCameraEaseMetres;
    }

    // The run's one level, whatever the progress record's level index says.
    if (auto* levels = componentOf<levelManagers>("LevelManager")) {
        levels->debugLevel = true;
        levels->levelnum = 0;
    }
    auto* flow = componentOf<gameHander>("GameHandler");
    if (flow) {
        screen->runLabel = flow->CurrentLevel;
        flow->CurrentLevel = {};
        if (auto* title = flow->result.GameCompletePanel
                              ? flow->result.GameCompletePanel->getComponentInChildren<Text>(true)
                              : nullptr)
            screen->resultRunLine = title;
        // After the day's level there is no next one: its result goes back to the menu.
        if (daily && flow->result.nothanksButton) {
            if (auto* label = flow->result.nothanksButton->getComponentInChildren<Text>(true))
                label->text = TextCatalog::text("mode.menu");
        }
    }
    GameObject* canvas = GameObject::find("Canvas");
    if (!canvas || !screen) return;
    // A run is played through: no skipping a level for a video, no replaying one won. Home takes the
    // middle of the card.
    for (const char* name : {"SkipLevelButton", "ReplayButton"}) {
        if (GameObject* o = findUnder(canvas->transform(), name)) o->setActive(false);
    }
    if (GameObject* home = findUnder(canvas->transform(), "HomeButton"))
        RectTransform::of(*home).anchoredPosition.x = 0.0f;
    // The run's lives where the skip button was, under the coins, on the play view.
    auto* menu = canvas->getComponent<GDK_MainMenu>();
    GameObject& playView = menu && menu->GamePlayPanel ? *menu->GamePlayPanel : *canvas;
    for (int i = 0; i < SurvivalRun::kLives; ++i) {
        GameObject& life = UiNode::create(playView, "Life" + std::to_string(i), {1.0f, 1.0f},
                                          {-290.0f + 90.0f * float(i), -300}, {80, 80});
        Image& icon = UiNode::image(life, "heart", screen->lifeColour);
        screen->lifeIcons.emplace_back(&icon);
    }
    screen->bestLabel =
        &UiNode::outlined(playView, "BestRunLabel", {1.0f, 1.0f}, {-200, -380}, {340, 60}, 40, "");
    // Let go when the level is won.
    GameObject& balloons = GameObject::create("Balloons");
    screen->balloons = LevelBuilder::buildBalloons(balloons, spec.boardSize, 6, 4.0f);
    for (auto& balloon : screen->balloons) balloon->setActive(false);
    screen->prepareNext = [] {
        const SurvivalRun& r = SurvivalRun::current();
        SurvivalLevels::prepare(r.levelSeed(r.levelNumber()), r.difficulty());
    };
    // Back over the run-over panel: its buttons each move on, so Back offers the exit, as on a result.
    if (auto* back = canvas->getComponent<BackKeyButtons>()) {
        auto exit = std::find_if(back->panels.begin(), back->panels.end(),
                                 [](const BackKeyButtons::Panel& p) { return p.panel == "ExitScreen"; });
        back->panels.insert(exit == back->panels.end() ? exit : exit + 1,
                            BackKeyButtons::Panel{"RunOverPanel", ""});
    }
}
