#include "content/PlayScene.h"

#include <algorithm>
#include <cmath>

#include "content/BoardCamera.h"
#include "content/CarSelectionScreen.h"
#include "content/LevelBuilder.h"
#include "content/MenuScreens.h"
#include "content/ServiceScreens.h"
#include "content/SoundControllerBuilder.h"
#include "content/UiNode.h"
#include "content/UiPalette.h"
#include "gameplay/GlyphMark.h"
#include "gameplay/levelManagers.h"
#include "kit/GDK_Settings.h"
#include "kit/GDK_SoundController.h"
#include "kit/TextKey.h"
#include "platform/core/Engine.h"
#include "platform/core/Layers.h"
#include "platform/core/MathUtil.h"
#include "platform/input/Screen.h"
#include "platform/render/Camera.h"
#include "platform/render/RenderSettings.h"
#include "platform/ui/Animator.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/StateLook.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiConfetti.h"
#include "rewards/AccessSwitches.h"
#include "rewards/carOnPercentageReward.h"
#include "rewards/chestboxScript.h"
#include "rewards/eachstar.h"
#include "rewards/gameHander.h"
#include "rewards/settingscript.h"
#include "rewards/singleboxchest.h"
#include "rewards/surpriseboxpanel.h"
#include "services/AdmobAds.h"
#include "services/CrossPromotionManager.h"
#include "services/NewBannerHandler.h"
#include "services/admanager.h"
#include "shell/GDK_MainMenu.h"

namespace {

using UiPalette::kBlue;
using UiPalette::kGold;
using UiPalette::kGreen;
using UiPalette::kInk;
using UiPalette::kWhite;

GameObject& uiChild(GameObject& parent, const std::string& name, glm::vec2 anchor, glm::vec2 position,
                    glm::vec2 size) {
    return UiNode::create(parent, name, anchor, position, size);
}

// The text box is fixed at 420 by 110, and no text is given: the controller that receives the
// label supplies it.
Text& label(GameObject& parent, const std::string& name, glm::vec2 anchor, glm::vec2 position, int fontSize) {
    return UiNode::outlined(parent, name, anchor, position, {420, 110}, fontSize);
}

template <class F>
void onPress(Button& b, F&& f) {
    b.onClick.addListener(std::forward<F>(f));
}

// Calls an operation of the live level-flow controller, as a button bound in the scene would.
template <class Op>
auto flowCall(Op op) {
    // The controller is looked up at each press instead of being captured, so the listener holds
    // no pointer that could go stale and a press without a live controller does nothing.
    return [op] {
        if (auto* flow = gameHander::Instance()) (flow->*op)();
    };
}

// The result screen of a won level: three stars, the coins earned, five-fold coins for a video, next,
// replay and home.
void buildResultScreen(GameObject& canvas, gameHander& flow) {
    UiNode::Overlay s = UiNode::overlay(canvas, "GameCompletePanel", {940, 1240}, "result.title");
    flow.result.GameCompletePanel = &s.root;
    Ref<GameObject>* stars[] = {&flow.result.star1, &flow.result.star2, &flow.result.star3};
    for (int i = 0; i < 3; ++i) {
        float x = (i - 1) * 230.0f;
        float size = i == 1 ? 220.0f : 180.0f;
        GameObject& slot = UiNode::create(s.card, "StarSlot" + std::to_string(i + 1), {0.5f, 0.5f},
                                          {x, i == 1 ? 330.0f : 300.0f}, {size, size});
        UiNode::image(slot, "star", {0.85f, 0.87f, 0.9f, 1.0f});
        GameObject& star =
            UiNode::create(slot, "star" + std::to_string(i + 1), {0.5f, 0.5f}, {0, 0}, {size, size});
        UiNode::image(star, "star", kGold);
        star.setActive(false);
        *stars[i] = &star;
    }
    GameObject& earned = UiNode::create(s.card, "Earned", {0.5f, 0.5f}, {0, 110}, {520, 130});
    UiNode::image(UiNode::create(earned, "CoinIcon", {0.0f, 0.5f}, {70, 0}, {110, 110}), "coin", kWhite);
    flow.result.showEarnedCoins =
        &UiNode::text(earned, "showEarnedCoins", {60, 0}, {360, 130}, 96, {0.85f, 0.6f, 0.05f, 1.0f});
    flow.result.showEarnedCoins->text = ResultScreen::plusText(0);
    Button& claim =
        UiNode::button(s.card, "ClaimRewardButton", {0, -80}, {700, 150}, kGreen, "result.times_five", 64);
    UiNode::leadingIcon(claim, "VideoIcon", 80, 90, "video");
    onPress(claim, flowCall(&gameHander::WatchVideotoGetFithTimeMore));
    flow.result.ClaimRewardButton = &claim.gameObject();
    Button& next = UiNode::button(s.card, "nothanksButton", {0, -260}, {560, 130}, kBlue, "common.next", 60);
    onPress(next, flowCall(&gameHander::NextLevelContinue));
    flow.result.nothanksButton = &next.gameObject();
    // Where NEXT was, once the five-fold coins are paid and the level moves on by itself.
    Text& countdown = UiNode::text(s.card, "NextLevelCountdown", {0, -260}, {700, 130}, 60, kInk);
    countdown.gameObject().setActive(false);
    flow.result.nextLevelCountdown = &countdown;
    onPress(UiNode::iconButton(s.card, "ReplayButton", {0.5f, 0.5f}, {-150, -450}, 150, "retry"),
            flowCall(&gameHander::ReplayGame));
    onPress(UiNode::iconButton(s.card, "HomeButton", {0.5f, 0.5f}, {150, -450}, 150, "home"),
            flowCall(&gameHander::goToHome));
    // Over the card, where the board's confetti under the shade cannot be seen: paper thrown as it opens.
    // Its paper is made with the scene: the win's frame makes nothing.
    UiNode::stretched(s.root, "ResultConfettiPaper").addComponent<UiConfetti>().prepare();
    // The result screen is the one screen of the game's flow that asks for a banner, when banners are
    // switched on: at the bottom-left, clear of the card and of the top bar's counters (the top-right
    // corner would cover the coin counter), and gone with the scene as the player moves on.
    if (GDK_Settings::IsBannerEnabled()) s.root.addComponent<NewBannerHandler>().bannerBottomLeft = true;
}

void buildKeyChests(GameObject& canvas, gameHander& flow) {
    UiNode::Overlay s = UiNode::overlay(canvas, "NewEnvironmentGiftScreen", {960, 1400}, "chests.title");
    flow.result.NewEnvironmentGiftScreen = &s.root;
    UiNode::closeAnimation(s.card, ResultScreen::kGiftCloseSeconds);
    auto& chests = s.root.addComponent<chestboxScript>();
    chests.whitebg = "panel_white";
    chests.yellowbg = "panel_yellow";
    UiNode::text(s.card, "Hint", {0, 470}, {860, 70}, 44, {0.45f, 0.5f, 0.6f, 1.0f}, "chests.hint");
    for (int i = 0; i < 9; ++i) {
        const int column = i % 3, row = i / 3;
        // Rows close enough that the free-keys button below the grid clears the bottom row's amounts.
        glm::vec2 at{float(column - 1) * 260.0f, 285.0f - float(row) * 260.0f};
        GameObject& box = UiNode::create(s.card, "Chest" + std::to_string(i), {0.5f, 0.5f}, at, {240, 240});
        auto& bg = UiNode::image(box, chests.whitebg, {0.93f, 0.95f, 0.99f, 1.0f}, true);
        auto& button = box.addComponent<Button>();
        button.targetGraphic = &bg;
        onPress(button, [i] {
            if (auto* c = chestboxScript::Instance()) c->openchestBox(i);
        });
        auto& chest = box.addComponent<singleboxchest>();
        GameObject& opened = UiNode::create(box, "Opened", {0.5f, 0.5f}, {0, 0}, {240, 240});
        UiNode::image(UiNode::create(opened, "Coin", {0.5f, 0.5f}, {0, 35}, {110, 110}), "coin", kWhite);
        chest.amount = &UiNode::text(opened, "Amount", {0, -70}, {220, 80}, 56, {0.85f, 0.6f, 0.05f, 1.0f});
        chest.amount->text.assign(1, '0');  // (assigning the literal trips GCC 12's -Wrestrict at -O3)
        GameObject& closed = UiNode::create(box, "Closed", {0.5f, 0.5f}, {0, 0}, {170, 170});
        UiNode::image(closed, "chest", kGold);
        chests.boxes.emplace_back(&box);
    }
    Button& claim =
        UiNode::button(s.card, "FreeKeysButton", {0, -440}, {680, 140}, kGreen, "chests.free_keys", 60);
    TextKey::bind(*claim.gameObject().getComponentInChildren<Text>(true), "chests.free_keys",
                  chestboxScript::kFreeKeys);
    UiNode::leadingIcon(claim, "VideoIcon", 75, 90, "video");
    onPress(claim, [] {
        if (auto* c = chestboxScript::Instance()) c->GetFreeKeysTheRewardVideo();
    });
    chests.claimbutton = &claim.gameObject();
    Button& decline =
        UiNode::button(s.card, "ChestsNoThanksButton", {0, -600}, {520, 120}, kBlue, "common.no_thanks", 54);
    onPress(decline, flowCall(&gameHander::OffEnvironmentGiftScreen));
    chests.nothanksbutton = &decline.gameObject();
    // Always a way out, keys left or not: the screen comes back at the next level while three are held.
    onPress(UiNode::iconButton(s.card, "ChestsCloseButton", {1.0f, 1.0f}, {-70, -70}, 100, "close"),
            flowCall(&gameHander::OffEnvironmentGiftScreen));
}

void buildUnlockPanel(GameObject& canvas, gameHander& flow) {
    UiNode::Overlay s = UiNode::overlay(canvas, "PercentageBasedRewardPanel", {900, 1100}, "unlock.title");
    flow.result.PercentageBasedRewardPanel = &s.root;
    auto& reward = s.root.addComponent<carOnPercentageReward>();
    for (const char* car : CarSelectionScreen::kPictures) reward.cars.emplace_back(car);
    GameObject& picture = UiNode::create(s.card, "rewardedCar", {0.5f, 0.5f}, {0, 170}, {420, 420});
    reward.rewardedCar = &UiNode::image(picture, "car", kWhite);
    Button& claim =
        UiNode::button(s.card, "UnlockClaimButton", {0, -170}, {640, 140}, kGreen, "unlock.claim", 64);
    UiNode::leadingIcon(claim, "VideoIcon", 75, 90, "video");
    onPress(claim, [] {
        if (auto* r = carOnPercentageReward::Instance()) r->GetClaimReward();
    });
    reward.Claimbutton = &claim.gameObject();
    Button& decline =
        UiNode::button(s.card, "UnlockNoThanksButton", {0, -340}, {520, 120}, kBlue, "common.no_thanks", 54);
    onPress(decline, [panel = Ref<GameObject>(&s.root)] {
        if (panel) panel->setActive(false);
    });
    reward.nothanksbutton = &decline.gameObject();
}

void buildSurpriseBox(GameObject& canvas, gameHander& flow) {
    UiNode::Overlay s = UiNode::overlay(canvas, "surpriseBoxPanel", {900, 1200}, "surprise.title");
    flow.result.surpriseBoxPanel = &s.root;
    auto& panel = s.root.addComponent<surpriseboxpanel>();
    GameObject& box = UiNode::create(s.card, "Box", {0.5f, 0.5f}, {0, 170}, {380, 380});
    UiNode::image(box, "gift", kGold);
    // Switched on by the reward: the box springs open.
    auto& opening = box.addComponent<Animator>();
    opening.addState("Opening", surpriseboxpanel::kOpenSeconds);
    opening.addState("Open");
    opening.addExitTransition("Opening", "Open");
    opening.setEnabled(false);
    panel.box = &box;
    for (int i = 0; i < 8; ++i) {
        float angle = glm::radians(45.0f * i);
        GameObject& coin =
            UiNode::create(s.card, "Coin" + std::to_string(i), {0.5f, 0.5f},
                           {std::cos(angle) * 300.0f, 170.0f + std::sin(angle) * 260.0f}, {90, 90});
        UiNode::image(coin, "coin", kWhite);
        coin.addComponent<eachstar>();
        panel.coins.emplace_back(&coin);
    }
    panel.coinsAmount =
        &UiNode::text(s.card, "coinsAmount", {0, -90}, {600, 120}, 90, {0.85f, 0.6f, 0.05f, 1.0f});
    Button& claim =
        UiNode::button(s.card, "SurpriseClaimButton", {0, -250}, {640, 140}, kGreen, "surprise.open", 64);
    UiNode::leadingIcon(claim, "VideoIcon", 75, 90, "video");
    onPress(claim, [] {
        if (auto* p = surpriseboxpanel::Instance()) p->claimTheRewardVideo();
    });
    panel.claimbutton = &claim.gameObject();
    Button& decline = UiNode::button(s.card, "SurpriseNoThanksButton", {0, -420}, {520, 120}, kBlue,
                                     "common.no_thanks", 54);
    onPress(decline, flowCall(&gameHander::CloseSurpriseBoxPanel));
    panel.nothanksbutton = &decline.gameObject();
}

void buildCarGift(GameObject& canvas, gameHander& flow) {
    UiNode::Overlay s = UiNode::overlay(canvas, "CarGiftScreen", {900, 1000}, "gift.title");
    flow.result.CarGiftScreen = &s.root;
    UiNode::closeAnimation(s.card, ResultScreen::kGiftCloseSeconds);
    UiNode::image(UiNode::create(s.card, "Car", {0.5f, 0.5f}, {0, 100}, {420, 420}), "car_orange", kWhite);
    onPress(UiNode::button(s.card, "CarGiftCloseButton", {0, -330}, {520, 120}, kBlue, "common.close", 54),
            flowCall(&gameHander::OffCarGiftScreen));
}

void buildSettings(GameObject& canvas, GDK_MainMenu& menu) {
    UiNode::Overlay s = UiNode::overlay(canvas, "SettingsPanel", {860, 1600}, "common.settings");
    menu.SettingsScreen = &s.root;
    menu.SettingPanel = &UiNode::closeAnimation(s.card, GDK_MainMenu::kCloseSeconds);
    auto& settings = s.root.addComponent<settingscript>();
    settings.soundOn = "sound";
    settings.soundOff = "sound_off_grey";
    settings.vibrationOn = "vibration";
    settings.vibrationOff = "vibration_off_grey";
    auto& access = s.root.addComponent<AccessSwitches>();
    access.largeTextOn = "largetext";
    access.largeTextOff = "largetext_off_grey";
    access.reducedMotionOn = "reducedmotion";
    access.reducedMotionOff = "reducedmotion_off_grey";
    // Two by two: sound and vibration, then large text and reduced motion.
    const struct {
        const char* name;
        const char* caption;
        glm::vec2 at;
        Ref<Button>& button;
    } switches[] = {{"SoundButton", "settings.sound", {-215, 430}, settings.Sound},
                    {"VibrationButton", "settings.vibration", {215, 430}, settings.vibration},
                    {"LargeTextButton", "settings.large_text", {-215, 100}, access.largeText},
                    {"ReducedMotionButton", "settings.less_motion", {215, 100}, access.reducedMotion}};
    for (const auto& sw : switches) {
        sw.button = &UiNode::iconButton(s.card, sw.name, {0.5f, 0.5f}, sw.at, 200, "");
        // In a grid: with large text a caption keeps its width and takes two lines where it needs them.
        UiNode::text(s.card, std::string(sw.name) + "Caption", sw.at - glm::vec2(0, 160), {340, 70}, 46, kInk,
                     sw.caption, UiNode::Widen::Never);
    }
    onPress(*settings.Sound, [panel = Ref<settingscript>(&settings)] {
        if (panel) panel->SoundOnOff();
    });
    onPress(*settings.vibration, [panel = Ref<settingscript>(&settings)] {
        if (panel) panel->VibrationOnOff();
    });
    onPress(*access.largeText, [panel = Ref<AccessSwitches>(&access)] {
        if (panel) panel->LargeTextOnOff();
    });
    onPress(*access.reducedMotion, [panel = Ref<AccessSwitches>(&access)] {
        if (panel) panel->ReducedMotionOnOff();
    });
    MenuScreens::buildVolumeAndReset(
        UiNode::create(s.card, "VolumeAndReset", {0.5f, 0.5f}, {0, -140}, {860, 1600}), menu);
    MenuScreens::buildLanguageSwitch(s.card, -570);
    onPress(UiNode::button(s.card, "SettingsCloseButton", {0, -720}, {460, 120}, kBlue, "common.close", 54),
            MenuScreens::menuCall(&GDK_MainMenu::CloseSettingsScreen));
    onPress(UiNode::iconButton(canvas, "SettingsButton", {0.0f, 1.0f}, {90, -215}, 110, "settings"),
            MenuScreens::menuCall(&GDK_MainMenu::OpenSettingsScreen));
}

void buildGiftScreens(GameObject& canvas, gameHander& flow) {
    // Creation order is stacking order here as well, so the key chests lie over the other three
    // gift screens if two are open at once.
    buildUnlockPanel(canvas, flow);
    buildSurpriseBox(canvas, flow);
    buildCarGift(canvas, flow);
    buildKeyChests(canvas, flow);
}

// Used both when the button is made and after each press, so the picture follows one rule.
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

void PlayScene::build(const std::shared_ptr<const std::vector<LevelSpec>>& levelSpecs) {
    std::vector<Template> templates;
    // One template per level in the order of the list, so a template's index is its level's index.
    // The shared pointer is dereferenced without a test and must not be null; an empty list gives
    // no templates.
    templates.reserve(levelSpecs->size());
    for (std::size_t i = 0; i < levelSpecs->size(); ++i)
        templates.push_back(LevelBuilder::makeTemplate(levelSpecs, i));
    build(templates);
}

void PlayScene::build(const std::vector<Template>& levelTemplates, const MoreScreens& moreScreens) {
    // Creation order is part of the scene: the sound controller comes first, so it is there for
    // everything that asks for a sound; the menu loads the progress before the level manager reads the
    // level index from it.
    // No fog over the levels; a scene built on this one may bring its own.
    RenderSettings::current().fog = false;
    SoundControllerBuilder::build();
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
    // The unlock bar: a track, the fill over it, and at its end the locked vehicle it leads to.
    GameObject& track = uiChild(canvasObject, "CarProgressTrack", {0.5f, 1.0f}, {-20, -190}, {516, 52});
    UiNode::image(track, "", {0.05f, 0.1f, 0.2f, 0.45f});
    auto& progress =
        uiChild(canvasObject, "CarProgress", {0.5f, 1.0f}, {-20, -190}, {500, 36}).addComponent<Image>();
    progress.imageType = Image::Type::Filled;
    progress.fillMethod = Image::FillMethod::Horizontal;
    progress.color = kGold;
    progress.raycastTarget = false;
    flow.result.PercentageofCar = &progress;
    GameObject& prize = uiChild(canvasObject, "CarProgressPrize", {0.5f, 1.0f}, {285, -190}, {90, 90});
    UiNode::image(prize, "car_white", kWhite);
    UiNode::image(UiNode::create(prize, "Lock", {1.0f, 0.0f}, {-8, 12}, {44, 44}), "lock", kWhite);
    UiNode::outlined(canvasObject, "CarProgressCaption", {0.5f, 1.0f}, {-20, -240}, {420, 50}, 32,
                     "play.new_car");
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
    // The menu's promotion corner: the downloaded promotion when it is in, else the publisher's games.
    GameObject& promo = uiChild(canvasObject, "Promo", {0.0f, 0.0f}, {120, 260}, {180, 180});
    auto& promoFace = promo.addComponent<Image>();
    promoFace.sprite = "promo";
    promo.addComponent<Button>().onClick.addListener([] {
        CrossPromotionManager* cross = CrossPromotionManager::Instance();
        if (cross && cross->isCrossPromoLoaded) {
            cross->ShowPromo();
        } else if (auto* m = GDK_MainMenu::Instance()) {
            m->OpenMoreGames();
        }
    });
    menu.promo = &promo;

    // Skip the level for a rewarded video.
    onPress(UiNode::iconButton(canvasObject, "SkipLevelButton", {1.0f, 1.0f}, {-110, -300}, 130, "skip"),
            flowCall(&gameHander::SkipLevelTheRewardVideo));

    // Confetti for the result screen, two a blast; levels have at most four counted vehicles.
    Template confetti = LevelBuilder::confettiTemplate();
    for (int i = 0; i < 4; ++i) {
        GameObject& c = instantiate(confetti);
        c.name = "ResultConfetti" + std::to_string(i);
        c.setActive(false);
        flow.result.ConfettiParticle.emplace_back(&c);
    }
    MenuScreens::buildTitleAndPlayPanels(canvasObject, menu);
    buildSettings(canvasObject, menu);
    CarSelectionScreen::build(canvasObject, menu);
    // The play screen's own controls belong to the play view: the title view shows none of them.
    for (const char* name : {"ArrivedCount", "RetryButton", "GlyphsButton", "Promo", "SkipLevelButton",
                             "SettingsButton", "CarSelectionButton"}) {
        if (GameObject* o = GameObject::find(name))
            o->transform().setParent(&menu.GamePlayPanel->transform(), false);
    }
    buildResultScreen(canvasObject, flow);
    buildGiftScreens(canvasObject, flow);
    if (moreScreens) moreScreens(canvasObject);
    MenuScreens::buildMenuPanels(canvasObject, menu);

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
    manager.Levels = levelTemplates;
    menu.levelTutorial = [] {
        levelManagers* m = levelManagers::Instance();
        return m ? m->LevelTutorial.get() : nullptr;
    };

    // The kit's outside services: nothing in the game's flow opens them; screen controls and --open do.
    ServiceScreens::buildCrossPromotion(canvasObject);
    ServiceScreens::buildStore();
    MenuScreens::wireBackKey(canvasObject, menu);
}

void PlayScene::fitCameraToBoard(Camera& camera, glm::vec2 boardSize) {
    constexpr float kPitchDegrees = 62.0f;
    constexpr float kMargin = 0.06f;  // of the screen, kept free at each edge
    const glm::vec3 centre{0.0f, 0.0f, -1.0f};
    // A unit vector from the board towards the camera, up and towards negative z: at 62 degrees it
    // is about (0, 0.88, -0.47), so distance 10 puts the camera 8.8 units above the centre.
    const glm::vec3 back =
        glm::vec3(0.0f, std::sin(glm::radians(kPitchDegrees)), -std::cos(glm::radians(kPitchDegrees)));
    float w = float(Screen::width()), h = float(Screen::height());
    float hx = boardSize.x * 0.5f, hz = boardSize.y * 0.5f;
    // The four ground corners, and the two far ones again at height 2, so that what stands at the
    // far edge is not cut off at the top of the screen.
    const glm::vec3 corners[] = {{-hx, 0, -hz}, {hx, 0, -hz}, {-hx, 0, hz},
                                 {hx, 0, hz},   {-hx, 2, hz}, {hx, 2, hz}};
    Transform& t = camera.transform();
    // Tries distances from 10 upwards in steps of 0.5 and stops at the first that fits, which is
    // the closest view on that grid. If none fits, the camera stays at the last one tried, 199.5.
    for (float distance = 10.0f; distance < 200.0f; distance += 0.5f) {
        // Each trial moves the real camera, because worldToScreenPoint works from its current
        // position and direction; both must be set before the corners are tested.
        t.setPosition(centre + back * distance);
        t.lookAt(centre);
        bool fits = std::all_of(std::begin(corners), std::end(corners), [&](const glm::vec3& c) {
            glm::vec3 p = camera.worldToScreenPoint(c);
            // A point behind the camera can still project to a place within the screen, so the
            // depth is tested too. With a margin of 0.06, a screen 1000 wide accepts x from 60 to
            // 940.
            return p.z > 0 && p.x >= w * kMargin && p.x <= w * (1 - kMargin) && p.y >= h * kMargin &&
                   p.y <= h * (1 - kMargin);
        });
        // The camera already stands at the distance that passed, so there is nothing left to
        // apply.
        if (fits) return;
    }
}
