#include "content/MenuScreens.h"

#include <optional>
#include <string>

#include "content/UiNode.h"
#include "content/UiPalette.h"
#include "kit/TextCatalog.h"
#include "kit/TextKey.h"
#include "platform/core/GameObject.h"
#include "platform/ui/BackKeyButtons.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiScale.h"
#include "services/GDK_PrivacyUpdater.h"
#include "state/SurvivalRun.h"

namespace {

using UiPalette::kBlue;
using UiPalette::kGold;
using UiPalette::kGreen;
using UiPalette::kGreyInk;
using UiPalette::kInk;
using UiPalette::kRed;
using UiPalette::kWhite;

constexpr const char* kResetLabel = "settings.reset";
constexpr const char* kResetConfirmLabel = "settings.reset_confirm";

// Adds a listener beside those already there, so binding a button twice runs both.
template <class F>
void onPress(Button& b, F&& f) {
    b.onClick.addListener(std::forward<F>(f));
}

Text& outlined(GameObject& parent, const std::string& name, glm::vec2 position, glm::vec2 size, int fontSize,
               const std::string& value, UiNode::Widen widen = UiNode::Widen::WithText) {
    Text& t = UiNode::text(parent, name, position, size, fontSize, kWhite, value, widen);
    t.outline = true;
    t.outlineColor = {0.05f, 0.1f, 0.2f, 0.85f};
    t.raycastTarget = false;  // over the board: a finger on it draws, as if the words were not there
    return t;
}

// A small panel with a message and one button that closes it.
GameObject& message(GameObject& canvas, const std::string& name, const std::string& title,
                    const std::string& body, void (GDK_MainMenu::*close)()) {
    UiNode::Overlay s = UiNode::overlay(canvas, name, {860, 640}, title);
    UiNode::text(s.card, "Message", {0, 20}, {780, 120}, 46, kGreyInk, body);
    onPress(UiNode::button(s.card, name + "OkButton", {0, -200}, {420, 120}, kBlue, "common.ok", 56),
            MenuScreens::menuCall(close));
    return s.root;
}

// Between the title and PLAY: the survival run and the day's level, each with its record under it.
void buildModeButtons(GameObject& title, GDK_MainMenu& menu) {
    menu.SurvivalModeSceneName = SurvivalRun::kSceneName;
    const struct {
        const char* name;
        const char* label;
        float x;
        glm::vec4 colour;
        void (GDK_MainMenu::*op)();
        const char* recordKey;  // kept with the text, so that it follows a change of language
        std::optional<int> recordNumber;
    } modes[] = {
        {"SurvivalButton", "mode.survival", -240, UiPalette::kOrange, &GDK_MainMenu::PlaySurvivalMode,
         "mode.best_run", SurvivalRun::bestRun()},
        {"DailyButton", "mode.daily", 240, UiPalette::kPurple, &GDK_MainMenu::PlayDailyLevel,
         SurvivalRun::dailyWonToday() ? "mode.won_today" : "mode.new_today", std::nullopt},
    };
    for (const auto& m : modes) {
        // Side by side: with large text they keep their widths and their labels wrap.
        onPress(UiNode::button(title, m.name, {m.x, 150}, {440, 140}, m.colour, m.label, 56,
                               UiNode::Widen::Never),
                MenuScreens::menuCall(m.op));
        TextKey::bind(outlined(title, std::string(m.name) + "Record", {m.x, 35}, {440, 56}, 36, ""),
                      m.recordKey, m.recordNumber);
    }
}

}  // namespace

void MenuScreens::buildTitleAndPlayPanels(GameObject& canvas, GDK_MainMenu& menu) {
    GameObject& title = UiNode::stretched(canvas, "MainMenuPanel");
    // The board shows through; the shade keeps the finger off it until play starts.
    UiNode::image(title, "", {0.08f, 0.12f, 0.25f, 0.45f}, true);
    // Below the unlock bar at the top of the screen, whose caption it would cover.
    GameObject& banner = UiNode::create(title, "TitleBanner", {0.5f, 1.0f}, {0, -480}, {960, 380});
    UiNode::image(banner, "panel_white", {1.0f, 1.0f, 1.0f, 0.92f});
    UiNode::text(banner, "TitleText", {0, 50}, {900, 200}, 150, kInk, "game.name");
    UiNode::text(banner, "TitleSubtitle", {0, -100}, {900, 80}, 48, kGreyInk, "menu.subtitle");
    Button& play = UiNode::button(title, "PlayButton", {0, -180}, {620, 190}, kGreen, "common.play", 96);
    onPress(play, menuCall(&GDK_MainMenu::StartGame));
    buildModeButtons(title, menu);

    // A row of round buttons under the play button.
    const struct {
        const char* name;
        const char* sprite;
        const char* caption;
        void (GDK_MainMenu::*op)();
    } row[] = {
        {"MenuSettingsButton", "settings", "menu.settings", &GDK_MainMenu::OpenSettingsScreen},
        {"VehiclesButton", "car", "common.vehicles", &GDK_MainMenu::OpenCarSelection},
        {"RateUsButton", "star", "menu.rate_us", &GDK_MainMenu::OpenRateus},
        {"MoreGamesButton", "promo", "menu.more_games", &GDK_MainMenu::OpenMoreGames},
        {"PrivacyButton", "privacy", "menu.privacy", &GDK_MainMenu::PrivacyDialogue},
    };
    for (int i = 0; i < 5; ++i) {
        float x = float(i - 2) * 200.0f;
        onPress(UiNode::iconButton(title, row[i].name, {0.5f, 0.5f}, {x, -470}, 150, row[i].sprite),
                menuCall(row[i].op));
        // Large text: a caption keeps to its place in the row and takes two lines where it needs them.
        outlined(title, std::string(row[i].name) + "Caption", {x, UiScale::orLarge(-575, -600)},
                 {200, UiScale::orLarge(50, 76)}, 30, row[i].caption, UiNode::Widen::Never);
    }
    // Three games of the publisher, each its store page.
    outlined(title, "PromoCaption", {0, -690}, {800, 60}, 38, "menu.other_games");
    const char* pictures[] = {"car_red", "car_green", "car_purple"};
    for (int i = 0; i < 3; ++i) {
        onPress(UiNode::iconButton(title, "PromoLink" + std::to_string(i), {0.5f, 0.5f},
                                   {float(i - 1) * 200.0f, -800}, 140, pictures[i]),
                [i] {
                    if (auto* m = GDK_MainMenu::Instance()) m->showpromo(i);
                });
    }
    menu.MainMenuPanel = &title;
    menu.GameStoreURL = kGameStoreURL;
    menu.MoreGamesStoreURL = kMoreGamesURL;
    menu.PromoStoreURLs = {"https://play.google.com/store/apps/details?id=io.waymark.tanks",
                           "https://play.google.com/store/apps/details?id=io.waymark.boats",
                           "https://play.google.com/store/apps/details?id=io.waymark.trains"};

    // The in-play view: the hint to drag a route, gone at the first touch.
    GameObject& playing = UiNode::stretched(canvas, "GamePlayPanel");
    GameObject& hint = UiNode::create(playing, "dragtodraw", {0.5f, 0.0f}, {0, 470}, {900, 100});
    outlined(hint, "DragHint", {0, 0}, {900, 100}, 50, "play.drag_hint");
    menu.GamePlayPanel = &playing;
    menu.dragtodraw = &hint;
}

void MenuScreens::buildVolumeAndReset(GameObject& card, GDK_MainMenu& menu) {
    UiNode::text(card, "VolumeCaption", {0, -40}, {600, 70}, 46, kInk, "settings.volume");
    GameObject& sliderObject = UiNode::create(card, "VolumeSlider", {0.5f, 0.5f}, {0, -130}, {640, 60});
    UiNode::image(sliderObject, "pill", {0.72f, 0.76f, 0.84f, 1.0f}, true);
    GameObject& fillObject = UiNode::create(sliderObject, "Fill", {0.5f, 0.5f}, {0, 0}, {640, 24});
    Image& fill = UiNode::image(fillObject, "", kBlue);  // a plain bar: a filled sprite would stretch
    fill.imageType = Image::Type::Filled;
    fill.fillMethod = Image::FillMethod::Horizontal;
    GameObject& handle = UiNode::create(sliderObject, "Handle", {1.0f, 0.5f}, {0, 0}, {90, 90});
    UiNode::image(handle, "knob", {0.2f, 0.3f, 0.65f, 1.0f});
    auto& slider = sliderObject.addComponent<Slider>();
    slider.fillImage = &fill;
    slider.handleRect = &RectTransform::of(handle);
    slider.setValueWithoutNotify(1.0f);
    slider.showValue();
    slider.onValueChanged.addListener([](float) {
        if (auto* m = GDK_MainMenu::Instance()) m->ChangeVolume();
    });
    menu.VolumeSlider = &slider;
    // A reset cannot be undone: the first tap asks for a second one.
    Button& reset = UiNode::button(card, "ResetButton", {0, -290}, {560, 120}, kRed, kResetLabel, 50);
    onPress(reset, [label = Ref<TextKey>(reset.gameObject().getComponentInChildren<TextKey>(true))] {
        if (!label) return;
        Text* text = label->getComponent<Text>();
        if (!text) return;
        if (label->key == kResetLabel) {
            TextKey::bind(*text, kResetConfirmLabel);
            return;
        }
        TextKey::bind(*text, kResetLabel);
        if (auto* m = GDK_MainMenu::Instance()) m->ResetGame();
    });
}

void MenuScreens::buildLanguageSwitch(GameObject& card, float y) {
    // Side by side: with large text both keep their widths, and their letters fit their boxes.
    UiNode::text(card, "LanguageCaption", {-200, y}, {300, 70}, 40, kInk, "settings.language",
                 UiNode::Widen::Never);
    Button& next =
        UiNode::button(card, "LanguageButton", {150, y}, {380, 110}, kBlue, "", 48, UiNode::Widen::Never);
    // The language's own name, which reads the same whatever language is on.
    Text& name =
        UiNode::text(next.gameObject(), "Label", {0, 0}, {380, 110}, 48, kWhite, {}, UiNode::Widen::Never);
    name.text = TextCatalog::nameOf(TextCatalog::language());
    onPress(next, [label = Ref<Text>(&name)] {
        TextCatalog::switchToNext();
        if (label) label->text = TextCatalog::nameOf(TextCatalog::language());
    });
}

void MenuScreens::buildMenuPanels(GameObject& canvas, GDK_MainMenu& menu) {
    // The vehicle selection and its not-enough-coins message are built with the selection itself.
    menu.NoInternetMessage = &message(canvas, "NoInternetMessage", "nointernet.title", "nointernet.body",
                                      &GDK_MainMenu::CloseNoInternetMessage);

    UiNode::Overlay rate = UiNode::overlay(canvas, "RateusPanel", {900, 900}, "rate.title");
    UiNode::closeAnimation(rate.card, GDK_MainMenu::kCloseSeconds);
    for (int i = 0; i < 5; ++i) {
        UiNode::image(UiNode::create(rate.card, "RateStar" + std::to_string(i), {0.5f, 0.5f},
                                     {float(i - 2) * 150.0f, 150}, {130, 130}),
                      "star", kGold);
    }
    UiNode::text(rate.card, "RateText", {0, 10}, {800, 80}, 44, kGreyInk, "rate.body");
    onPress(UiNode::button(rate.card, "RateNowButton", {0, -150}, {560, 140}, kGreen, "rate.now", 64),
            menuCall(&GDK_MainMenu::RateGame));
    onPress(UiNode::button(rate.card, "RateLaterButton", {0, -320}, {460, 120}, kBlue, "rate.later", 54),
            menuCall(&GDK_MainMenu::CloseRateUsScreen));
    menu.RateusPanel = &rate.root;

    // Large text: the card is as wide as the screen allows, so that each line still fits on one.
    UiNode::Overlay consent =
        UiNode::overlay(canvas, "GDPRScreen", {UiScale::orLarge(940, 1060), 1060}, "consent.title");
    auto& updater = consent.root.addComponent<GDK_PrivacyUpdater>();
    const char* lines[] = {"consent.line1", "consent.line2", "consent.line3", "consent.line4"};
    for (int i = 0; i < 4; ++i) {
        UiNode::text(consent.card, "ConsentLine" + std::to_string(i), {0, 250.0f - 70.0f * float(i)},
                     {880, 70}, 42, kGreyInk, lines[i]);
    }
    onPress(UiNode::button(consent.card, "ConsentAcceptButton", {0, -170}, {560, 140}, kGreen,
                           "consent.accept", 64),
            [u = Ref<GDK_PrivacyUpdater>(&updater)] {
                if (u) u->UpdateConsent();
            });
    onPress(UiNode::button(consent.card, "PrivacyPolicyButton", {0, -350}, {560, 120}, kBlue,
                           "consent.policy", 48),
            [u = Ref<GDK_PrivacyUpdater>(&updater)] {
                if (u) u->OpenPrivacyUrl();
            });
    menu.GDPRScreen = &consent.root;

    UiNode::Overlay exit = UiNode::overlay(canvas, "ExitScreen", {860, 760}, "exit.title");
    menu.exitpanel = &UiNode::closeAnimation(exit.card, GDK_MainMenu::kCloseSeconds);
    UiNode::text(exit.card, "ExitText", {0, 90}, {780, 80}, 44, kGreyInk, "exit.body");
    onPress(UiNode::button(exit.card, "ExitYesButton", {0, -90}, {560, 140}, kRed, "exit.yes", 64),
            menuCall(&GDK_MainMenu::ExitGame));
    onPress(UiNode::button(exit.card, "ExitNoButton", {0, -260}, {460, 120}, kBlue, "exit.no", 54),
            menuCall(&GDK_MainMenu::CloseExitScreen));
    menu.ExitScreen = &exit.root;
}

void MenuScreens::wireBackKey(GameObject& canvas, GDK_MainMenu& menu) {
    auto& back = canvas.addComponent<BackKeyButtons>();
    // Topmost first, as they are drawn: the store's canvas over the play screen's, and on that the
    // promotion banner, the menu's panels, the gift screens over the result screen, and the vehicles'
    // message over the vehicles.
    back.panels = {
        {"PurchasePrompt", "Answer1"},  // the store's question: cancel
        {"StorePanel", "CloseStore"},
        {"PromoBanner(Clone)", "Close"},
        {"ExitScreen", "ExitNoButton"},  // STAY
        // The consent is answered, never skipped: Back brings the exit panel over it.
        {"GDPRScreen", ""},
        {"RateusPanel", "RateLaterButton"},
        {"NoInternetMessage", "NoInternetMessageOkButton"},
        {"NewEnvironmentGiftScreen", "ChestsCloseButton"},
        {"CarGiftScreen", "CarGiftCloseButton"},
        {"surpriseBoxPanel", "SurpriseNoThanksButton"},
        {"PercentageBasedRewardPanel", "UnlockNoThanksButton"},
        // Each of its buttons moves on: Back leaves the choice to the player and offers the exit.
        {"GameCompletePanel", ""},
        {"ErrorMessage", "ErrorMessageOkButton"},
        {"carSelection", "CarSelectionCloseButton"},
        {"SettingsPanel", "SettingsCloseButton"},
    };
    back.otherwise = [m = Ref<GDK_MainMenu>(&menu)] {
        if (m) m->OpenExitScreen();
    };
}
