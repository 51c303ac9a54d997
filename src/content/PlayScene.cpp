#include "content/PlayScene.h"

#include <algorithm>
#include <cmath>

#include "content/BoardCamera.h"
#include "content/LevelBuilder.h"
#include "content/ServiceScreens.h"
#include "content/UiNode.h"
#include "gameplay/GlyphMark.h"
#include "gameplay/levelManagers.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/SoundBank.h"
#include "platform/core/Engine.h"
#include "platform/core/Layers.h"
#include "platform/core/MathUtil.h"
#include "platform/input/Screen.h"
#include "platform/render/Camera.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "rewards/gameHander.h"
#include "services/AdmobAds.h"
#include "services/admanager.h"
#include "shell/GDK_MainMenu.h"
#include "shell/GDK_SoundController.h"

namespace {

GameObject& uiChild(GameObject& parent, const std::string& name, glm::vec2 anchor, glm::vec2 position,
                    glm::vec2 size) {
    return UiNode::create(parent, name, anchor, position, size);
}

Text& label(GameObject& parent, const std::string& name, glm::vec2 anchor, glm::vec2 position, int fontSize) {
    auto& text = uiChild(parent, name, anchor, position, {420, 110}).addComponent<Text>();
    text.fontSize = fontSize;
    text.alignment = TextAnchor::MiddleCenter;
    // White on a dark outline reads over the board and the sky alike.
    text.color = {1.0f, 1.0f, 1.0f, 1.0f};
    text.outline = true;
    text.outlineColor = {0.05f, 0.1f, 0.2f, 0.85f};
    return text;
}

// The run's sound controller: the first visit's copy is kept for the run, later ones remove themselves.
void buildSoundController() {
    GameObject& o = GameObject::create("SoundController");
    auto& music = o.addComponent<AudioSource>();
    music.loop = true;
    music.playOnAwake = false;
    auto& effects = o.addComponent<AudioSource>();
    effects.playOnAwake = false;
    auto& sound = o.addComponent<GDK_SoundController>();
    sound.bgAudioSource = &music;
    sound.sfxAudioSource = &effects;
    sound.GamePlayClip = SoundBank::outline("GamePlayMusic");
    sound.MainMenuClip = SoundBank::outline("MenuMusic");
    sound.GameSplash = SoundBank::outline("GameSplash");
    sound.LevelComplete = SoundBank::outline("LevelComplete");
    sound.LevelFailed = SoundBank::outline("LevelFailed");
    sound.ButtonPress = SoundBank::outline("ButtonPressed");
    sound.CountDown = SoundBank::outline("CountDown");
    sound.CurrencyItemPurchase = SoundBank::outline("CurrencyItemPurchase");
    sound.VirtualItemPurchase = SoundBank::outline("VirtualItemPurchased");
    sound.MainMenuVolume = 0.6f;
    sound.GamePlayVolume = 0.5f;
}

// The result, gift and reward screens. Until their buttons exist they only dim the board and let the
// finger through, so a screen that opens (the key chests at three keys) cannot lock the player out.
GameObject& panel(GameObject& canvas, const std::string& name) {
    GameObject& o = uiChild(canvas, name, {0.5f, 0.5f}, {0, 0}, {0, 0});
    RectTransform::of(o).stretchToParent();
    auto& shade = o.addComponent<Image>();
    shade.color = {0.0f, 0.0f, 0.0f, 0.35f};
    shade.raycastTarget = false;
    o.setActive(false);
    return o;
}

const char* glyphSprite(bool shown) {
    return shown ? "glyphs" : "glyphs_off";
}

// The ad service and the façade, kept for the run by the first visit. Rewarded videos try the Nimbo
// network first and fall back on AdMob; interstitials go to AdMob first, which loads the next one as
// each closes.
void buildAds() {
    GameObject::create("AdmobAds").addComponent<AdmobAds>();
    auto& facade = GameObject::create("admanager").addComponent<admanager>();
    facade.NimboPriorityRewarded = true;
    facade.AdmobPriorityRewarded = true;
    facade.AdmobPriorityInter = true;
}

}  // namespace

void PlayScene::build(const std::vector<LevelSpec>& levelSpecs) {
    // Creation order is part of the scene: the sound controller comes first, so it is there for
    // everything that asks for a sound; the menu loads the progress before the level manager reads the
    // level index from it.
    buildSoundController();
    buildAds();
    GameObject& canvasObject = GameObject::create("Canvas");
    canvasObject.layer = Layers::UI;
    auto& canvas = canvasObject.addComponent<Canvas>();
    canvasObject.addComponent<RectTransform>();
    auto& menu = canvasObject.addComponent<GDK_MainMenu>();

    GameObject& cameraObject = GameObject::create("Main Camera");
    cameraObject.tag = Camera::kMainCameraTag;
    auto& camera = cameraObject.addComponent<Camera>();
    camera.backgroundColor = {0.55f, 0.78f, 0.95f, 1.0f};
    // Framed on the default board now, and on the level's own once it is built.
    fitCameraToBoard(camera, LevelSpec{}.boardSize);
    cameraObject.addComponent<BoardCamera>();
    menu.cam = &camera;

    GameObject& flowObject = GameObject::create("GameHandler");
    auto& flow = flowObject.addComponent<gameHander>();
    GameObject& managerObject = GameObject::create("LevelManager");
    auto& manager = managerObject.addComponent<levelManagers>();

    // The play screen.
    flow.canva = &canvas;
    flow.CurrentLevel = &label(canvasObject, "LevelNumber", {0.5f, 1.0f}, {0, -90}, 64);
    flow.TotalCoins = &label(canvasObject, "CoinBalance", {1.0f, 1.0f}, {-200, -90}, 56);
    for (int i = 0; i < gameHander::kMaxKeys; ++i) {
        auto& key = uiChild(canvasObject, "Key" + std::to_string(i), {0.0f, 1.0f}, {90.0f + 100.0f * i, -90},
                            {80, 80})
                        .addComponent<Image>();
        key.raycastTarget = false;
        flow.Keys.push_back(&key);
    }
    flow.whitekey = "key_white";
    flow.yellowkey = "key_yellow";
    auto& progress =
        uiChild(canvasObject, "CarProgress", {0.5f, 1.0f}, {0, -190}, {500, 36}).addComponent<Image>();
    progress.imageType = Image::Type::Filled;
    progress.fillMethod = Image::FillMethod::Horizontal;
    progress.raycastTarget = false;
    flow.PercentageofCar = &progress;
    manager.plansArrived = &label(canvasObject, "ArrivedCount", {0.0f, 0.0f}, {200, 90}, 48);

    GameObject& retry = uiChild(canvasObject, "RetryButton", {1.0f, 0.0f}, {-120, 120}, {160, 160});
    retry.addComponent<Image>().sprite = "retry";
    retry.addComponent<Button>().onClick.addListener([] {
        if (auto* m = levelManagers::Instance()) m->ResetAllPlanes();
    });
    // Beside the settings: the spots' shapes on the vehicles, pads and routes, on or off.
    GameObject& glyphs = uiChild(canvasObject, "GlyphsButton", {1.0f, 0.0f}, {-120, 300}, {130, 130});
    auto& glyphsIcon = glyphs.addComponent<Image>();
    glyphsIcon.sprite = glyphSprite(GlyphMark::shown());
    glyphs.addComponent<Button>().onClick.addListener([icon = Ref<Image>(&glyphsIcon)] {
        GlyphMark::setShown(!GlyphMark::shown());
        if (icon) icon->sprite = glyphSprite(GlyphMark::shown());
    });
    GameObject& promo = uiChild(canvasObject, "Promo", {0.0f, 0.0f}, {120, 260}, {180, 180});
    promo.addComponent<Image>().sprite = "promo";
    menu.promo = &promo;

    flow.GameCompletePanel = &panel(canvasObject, "GameCompletePanel");
    flow.CarGiftScreen = &panel(canvasObject, "CarGiftScreen");
    flow.NewEnvironmentGiftScreen = &panel(canvasObject, "NewEnvironmentGiftScreen");
    flow.PercentageBasedRewardPanel = &panel(canvasObject, "PercentageBasedRewardPanel");
    flow.surpriseBoxPanel = &panel(canvasObject, "surpriseBoxPanel");

    flow.CoinCollectSound = LevelBuilder::soundTemplate("CoinCollectSound", "CoinCollect");
    flow.HurdleHitSound = LevelBuilder::soundTemplate("HurdleHitSound", "HurdleHit");
    flow.PlaneCrashWithPlane = LevelBuilder::soundTemplate("PlaneCrashWithPlane", "VehicleCrash");
    flow.PlaneReachDestination = LevelBuilder::soundTemplate("PlaneReachDestination", "VehicleArrived");
    flow.ConfeteBlastSound = LevelBuilder::soundTemplate("ConfeteBlastSound", "ConfettiBlast");
    flow.PlaneHitParticle = LevelBuilder::sparksTemplate();

    manager.mainmenu = &menu;
    manager.TouchPArticleTrailRed = LevelBuilder::trailTemplate(planecolors::red);
    manager.TouchPArticleTrailBlue = LevelBuilder::trailTemplate(planecolors::blue);
    manager.TouchPArticleTrailYellow = LevelBuilder::trailTemplate(planecolors::yellow);
    manager.TouchPArticleTrailGreen = LevelBuilder::trailTemplate(planecolors::green);
    for (const auto& spec : levelSpecs) manager.Levels.push_back(LevelBuilder::makeTemplate(spec));

    // The kit's outside services: nothing in the game's flow opens them; screen controls and --open do.
    ServiceScreens::buildCrossPromotion(canvasObject);
    ServiceScreens::buildStore();
}

void PlayScene::fitCameraToBoard(Camera& camera, glm::vec2 boardSize) {
    constexpr float kPitchDegrees = 62.0f;
    constexpr float kMargin = 0.06f;  // of the screen, kept free at each edge
    const glm::vec3 centre{0.0f, 0.0f, -1.0f};
    const glm::vec3 back =
        glm::vec3(0.0f, std::sin(glm::radians(kPitchDegrees)), -std::cos(glm::radians(kPitchDegrees)));
    float w = float(Screen::width()), h = float(Screen::height());
    float hx = boardSize.x * 0.5f, hz = boardSize.y * 0.5f;
    const glm::vec3 corners[] = {{-hx, 0, -hz}, {hx, 0, -hz}, {-hx, 0, hz},
                                 {hx, 0, hz},   {-hx, 2, hz}, {hx, 2, hz}};
    Transform& t = camera.transform();
    for (float distance = 10.0f; distance < 200.0f; distance += 0.5f) {
        t.setPosition(centre + back * distance);
        t.lookAt(centre);
        bool fits = std::all_of(std::begin(corners), std::end(corners), [&](const glm::vec3& c) {
            glm::vec3 p = camera.worldToScreenPoint(c);
            return p.z > 0 && p.x >= w * kMargin && p.x <= w * (1 - kMargin) && p.y >= h * kMargin &&
                   p.y <= h * (1 - kMargin);
        });
        if (fits) return;
    }
}
