// The layout check: every screen of the game's flow, reached through the binary as a player reaches it
// (input scripts that press buttons by name, save files an earlier run would have left), at a small
// phone, the reference phone and a phone-sized page, in every language and the longer pseudo-language,
// and in large text (in English and in the pseudo-language, the longest texts at the largest size).
// The dump's layout of the screen must show no two pressable controls on each other, no control over a
// text that is not its own, no text off the screen or out of its own box.
// A failure names the screen, the size, both elements and their rectangles.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "app/FreshRun.h"
#include "app/GameApp.h"
#include "app/VisibleDump.h"
#include "content/LevelBuilder.h"
#include "content/LevelCatalog.h"
#include "content/SurvivalLevels.h"
#include "e2e/LayoutFaults.h"
#include "e2e/RunBinary.h"
#include "kit/GDK_Settings.h"
#include "kit/TextCatalog.h"
#include "platform/input/Screen.h"
#include "platform/storage/JsonDocument.h"
#include "platform/ui/UiScale.h"
#include "rewards/SurvivalRunScreen.h"
#include "rewards/gameHander.h"
#include "services/CrossPromotionManager.h"
#include "shell/GDK_MainMenu.h"
#include "state/SaveData.h"
#include "state/SaveLoadManager.h"

namespace {

struct ScreenSize {
    int width, height;
};
const ScreenSize kSizes[] = {{540, 960}, {1080, 1920}, {390, 844}};
const char* const kLanguages[] = {"en", "es", "pt-BR", "fr", "de", "ru", "xx-pseudo"};
// Large text is looked at in English and in the pseudo-language, whose texts are the longest.
const char* const kLargeTextLanguages[] = {"en", "xx-pseudo"};

// The strokes of a level's reference solution, one after the other from `after` seconds on.
std::vector<std::string> winLevel(int level, double after = 0.5) {
    static const LevelCatalog::Loaded catalog = LevelCatalog::loadAll();
    std::vector<std::string> steps;
    for (const RouteSpec& route : catalog.levels.at(static_cast<std::size_t>(level - 1)).solution) {
        std::ostringstream s;
        s << R"({"after": )" << after << R"(, "stroke": {"world": [)";
        for (std::size_t i = 0; i < route.points.size(); ++i) {
            const glm::vec3 p = route.points[i];
            s << (i ? ", " : "") << "[" << p.x << ", " << (i ? p.y : LevelBuilder::kPadHeight) << ", " << p.z
              << "]";
        }
        steps.push_back(s.str() + "]}}");
        after = 0.05;
    }
    return steps;
}

std::string press(const std::string& button, double after = 0.4) {
    return R"({"after": )" + std::to_string(after) + R"(, "press": ")" + button + "\"}";
}
std::string wait(double after) {
    return R"({"after": )" + std::to_string(after) + R"(, "wait": true})";
}
std::vector<std::string> operator+(std::vector<std::string> a, const std::vector<std::string>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// What an earlier run left in the save file.
using SaveSetup = std::function<void(SaveData&)>;

struct GameScreen {
    const char* name;
    const char* flags;
    // When set, this level's reference solution is drawn first, from 0.5 s on, and the steps follow.
    int wins;
    std::vector<std::string> steps;  // the run ends one frame after the last
    // An element of the screen by object name or a panel it is on: the check looks at that screen.
    const char* shows;
    SaveSetup save = {};
};

const std::vector<std::string> kTitleView = {R"({"at": 10, "press": "ConsentAcceptButton"})", wait(1.0)};
// Level 1 straight away, no ad on the way; the same with every video filled and watched to the end.
const char* const kLevelOne = "--ads off --level 1";
const char* const kWatchAds = "--ads fill=1,fail=0,skip=0 --level 1";
const SaveSetup kThreeKeys = [](SaveData& s) { s.userKeys = 3; };

std::vector<GameScreen> gameScreens() {
    return {
        {"Splash", "--from-launch", 0, {wait(1.0)}, "scene:SplashScreen"},
        {"Loading", "--from-launch", 0, {wait(5.5)}, "scene:LoadingScreen"},
        {"Consent", "--from-launch", 0, {wait(10.0)}, "ConsentAcceptButton"},
        {"TitleView", "--from-launch", 0, kTitleView, "PlayButton"},
        {"MenuSettings", "--from-launch", 0, kTitleView + std::vector{press("MenuSettingsButton"), wait(1.0)},
         "ResetButton"},
        {"RateUs", "--from-launch", 0, kTitleView + std::vector{press("RateUsButton"), wait(1.0)},
         "RateNowButton"},
        {"ExitPanel", "--from-launch", 0,
         kTitleView + std::vector{std::string(R"({"after": 0.3, "key": "Back"})"), wait(1.0)},
         "ExitYesButton"},
        {"MenuVehicles", "--from-launch", 0, kTitleView + std::vector{press("VehiclesButton"), wait(1.0)},
         "Car0"},
        {"PlayOneVehicle", kLevelOne, 0, {wait(1.0)}, "RetryButton"},
        {"PlayFourVehicles", "--ads off --level 20", 0, {wait(1.0)}, "RetryButton"},
        {"PlaySettings", kLevelOne, 0, {press("SettingsButton", 0.5), wait(1.0)}, "SettingsCloseButton"},
        {"PlayExitPanel", kLevelOne, 0, {R"({"at": 0.5, "key": "Back"})", wait(1.0)}, "ExitNoButton"},
        {"ResultScreen", kLevelOne, 1, {wait(3.0)}, "nothanksButton"},
        // As a player meets it: the ads as they are, the banner over the result screen.
        {"ResultScreenWithBanner", "--level 1", 1, {wait(3.0)}, "Banner"},
        {"ResultAfterTimesFive", kWatchAds, 1, {press("ClaimRewardButton", 3.0), wait(5.6)}, "+10"},
        {"UnlockOffer",
         kLevelOne,
         1,
         {wait(3.0)},
         "UnlockClaimButton",
         [](SaveData& s) { s.userCarPercentage = 0.9f; }},
        {"SurpriseBox",
         "--ads off",
         6,
         {wait(4.0)},
         "SurpriseClaimButton",
         [](SaveData& s) { s.LevelUnlocked = 5; }},
        {"SurpriseBoxOpened",
         "--ads fill=1,fail=0,skip=0",
         6,
         {press("SurpriseClaimButton", 4.0), wait(6.5)},
         "coinsAmount",
         [](SaveData& s) { s.LevelUnlocked = 5; }},
        {"UnlockClaimed",
         kWatchAds,
         1,
         {press("UnlockClaimButton", 3.0), wait(5.6)},
         "PercentageBasedRewardPanel",
         [](SaveData& s) { s.userCarPercentage = 0.9f; }},
        {"KeyChests", "--ads off", 0, {wait(1.0)}, "Chest8", kThreeKeys},
        {"KeyChestsKeysUsed",
         "--ads off",
         0,
         {press("Chest6", 1.0), press("Chest7"), press("Chest8"), wait(1.0)},
         "FreeKeysButton",
         kThreeKeys},
        {"VehicleSelection", kLevelOne, 0, {press("CarSelectionButton", 0.5), wait(1.0)}, "Car8"},
        {"NotEnoughCoins",
         kLevelOne,
         0,
         {press("CarSelectionButton", 0.5), press("BuyVehicleButton"), wait(1.0)},
         "ErrorMessageOkButton"},
        {"CoinStore", "--ads off --level 1 --open store", 0, {wait(1.0)}, "CloseStore"},
        {"KitLevelSelection", "--scene LevelSelection", 0, {wait(1.0)}, "NextButton"},
        {"KitLevelSelectionAllOpen", "--level 30 --scene LevelSelection", 0, {wait(1.0)}, "29"},
        {"KitPlayerSelection", "--scene PlayerSelection", 0, {wait(1.0)}, "NextPlayer"},
        {"KitBriefing", "--scene GamePlay", 0, {wait(1.0)}, "BriefPlayButton"},
        {"KitPause",
         "--scene GamePlay",
         0,
         {press("BriefPlayButton", 1.0), press("PauseButton"), wait(0.5)},
         "ResumeButton"},
        {"KitSettings",
         "--scene GamePlay",
         0,
         {press("BriefPlayButton", 1.0), press("SettingsButton"), wait(0.5)},
         "SoundButton"},
        {"InterstitialCard",
         kWatchAds,
         0,
         {R"({"at": 1.0, "ad": {"interstitial": true}})", wait(1.5)},
         "AdTestCard"},
        {"RewardedCard", kWatchAds, 0, {R"({"at": 1.0, "ad": {"video": 5}})", wait(1.5)}, "AdTestCard"},
    };
}

struct LayoutCase {
    GameScreen screen;
    ScreenSize size;
    std::string language;
    bool largeText = false;
};

std::vector<LayoutCase> layoutCases() {
    std::vector<LayoutCase> out;
    for (const GameScreen& s : gameScreens()) {
        for (const char* language : kLanguages) {
            for (ScreenSize size : kSizes) out.push_back({s, size, language});
        }
        for (const char* language : kLargeTextLanguages) {
            for (ScreenSize size : kSizes) out.push_back({s, size, language, true});
        }
    }
    return out;
}

std::string scriptOf(const LayoutCase& c) {
    std::string out = "{\"steps\": [\n  {\"at\": 0, \"screen\": [" + std::to_string(c.size.width) + ", " +
                      std::to_string(c.size.height) + "]}";
    std::vector<std::string> steps =
        c.screen.wins ? winLevel(c.screen.wins) + c.screen.steps : c.screen.steps;
    for (const std::string& step : steps) out += ",\n  " + step;
    return out + "\n]}\n";
}

bool showsOn(const JsonValue& dump, const std::string& what) {
    if (what.rfind("scene:", 0) == 0) return dump["scene"]["name"].stringValue() == what.substr(6);
    for (const LayoutElement& e : layoutElements(dump["layout"])) {
        if (e.object == what || e.text == what || e.panel == what || e.canvas == what ||
            e.path.find(what + "/") != std::string::npos)
            return true;
    }
    return false;
}

std::string describe(const char* screen, const std::string& language, ScreenSize size, bool largeText) {
    return std::string(screen) + " in " + language + " at " + std::to_string(size.width) + "x" +
           std::to_string(size.height) + (largeText ? " in large text" : "");
}

void PrintTo(const LayoutCase& c, std::ostream* out) {
    *out << describe(c.screen.name, c.language, c.size, c.largeText);
}

class LayoutCheck : public ::testing::TestWithParam<LayoutCase> {};

}  // namespace

TEST_P(LayoutCheck, NoControlOverlapsAnotherOrATextAndNoTextLeavesTheScreen) {
    const LayoutCase& c = GetParam();
    TempDir dir;
    const std::string save = (dir.path / "save").string();
    if (c.screen.save) {
        auto run = FreshRun::start({.dataDir = save});
        c.screen.save(*SaveData::Instance);
        SaveLoadManager::SaveGame();
    }
    writeFile(dir.path / "script.json", scriptOf(c));
    const std::string dumpFile = (dir.path / "dump.json").string();
    RunResult r =
        runWaymark("--headless --lang " + c.language + (c.largeText ? " --large-text " : " ") +
                   std::string(c.screen.flags) + " --data-dir " + shellQuote(save) + " --script " +
                   shellQuote((dir.path / "script.json").string()) + " --dump " + shellQuote(dumpFile));
    ASSERT_EQ(r.status, 0) << r.output;
    const JsonValue dump = JsonDocument::parse(readFile(dumpFile)).value();
    const std::string where = describe(c.screen.name, c.language, c.size, c.largeText);
    ASSERT_EQ(dump["layout"]["screen"][0].intValue(), c.size.width);
    ASSERT_TRUE(showsOn(dump, c.screen.shows))
        << where << ": the screen is not on (no " << c.screen.shows << ")";
    for (const std::string& fault : layoutFaults(dump["layout"])) ADD_FAILURE() << where << ": " << fault;
}

namespace {

// A layout as the dump writes it, on a 540 x 960 screen: each element "kind path x y w h", texts with
// their drawn block after a bar ("text P x y w h | x y w h").
JsonValue layoutOf(const std::vector<std::string>& elements) {
    JsonValue list = JsonValue::array();
    for (const std::string& line : elements) {
        std::istringstream in(line);
        std::string kind, path, bar;
        float r[4], d[4];
        in >> kind >> path >> r[0] >> r[1] >> r[2] >> r[3];
        JsonValue e =
            JsonValue::object({{"kind", kind}, {"path", path}, {"object", path.substr(path.rfind('/') + 1)}});
        e["rect"] = JsonValue::array({r[0], r[1], r[2], r[3]});
        if (in >> bar >> d[0] >> d[1] >> d[2] >> d[3])
            e["drawn"] = JsonValue::array({d[0], d[1], d[2], d[3]});
        list.push(std::move(e));
    }
    return JsonValue::object({{"screen", JsonValue::array({540, 960})}, {"elements", std::move(list)}});
}

}  // namespace

TEST(LayoutCheckRules, OverlapsAreFaultsUnlessOneElementBelongsToTheOther) {
    struct Case {
        const char* name;
        std::vector<std::string> elements;
        std::vector<std::string> faults;  // the start of each fault's line
    };
    const Case cases[] = {
        {"a button's own label",
         {"button P/Ok 100 100 200 60", "text P/Ok/Label 100 100 200 60 | 150 110 100 40"},
         {}},
        {"a text laid over a button it does not belong to",
         {"button P/Ok 100 100 200 60", "text P/Hint 100 140 300 60 | 120 150 260 40"},
         {"button P/Ok at [100, 100, 200 x 60] overlaps text P/Hint"}},
        {"two buttons on each other",
         {"button P/Chest6 75 275 120 120", "button P/FreeKeys 100 235 340 70"},
         {"button P/Chest6 at [75, 275, 120 x 120] overlaps button P/FreeKeys at [100, 235, 340 x 70]"}},
        {"buttons whose edges touch",
         {"button P/A 0 0 100 100", "button P/B 100 0 100 100", "button P/C 0 99 100 50"},
         {}},
        {"a control inside another",
         {"slider P/Volume 0 0 400 80", "button P/Volume/Handle 180 0 40 80"},
         {}},
        {"a full-screen ad under its close button",
         {"button Ad 0 0 540 960", "text Ad/Title 20 400 500 70 | 100 410 340 50",
          "button Close 450 870 70 70"},
         {}},
        {"a text's letters over a button though its rectangle is clear",
         {"button P/Ok 100 100 200 60", "text P/Note 100 170 200 40 | 100 150 200 80"},
         {"button P/Ok at [100, 100, 200 x 60] overlaps text P/Note", "text P/Note"}},
        {"texts on each other are no control's",
         {"text P/A 0 0 200 60 | 0 0 200 60", "text P/B 0 0 200 60 | 0 0 200 60"},
         {}},
        {"a text whose letters leave its box",
         {"text P/Wide 100 100 200 60 | 90 110 220 40", "text P/Tall 300 100 200 40 | 320 95 160 50",
          "text P/Inside 100 300 200 60 | 100.5 300 199.5 60"},
         {"text P/Wide \"\" at [90, 110, 220 x 40] leaves its box [100, 100, 200 x 60]",
          "text P/Tall \"\" at [320, 95, 160 x 50] leaves its box [300, 100, 200 x 40]"}},
        {"a text that runs off the screen",
         {"text P/Long 300 500 200 60 | 280 510 300 40", "text P/Low 0 -2 200 30 | 10 -20 100 40"},
         {"text P/Long \"\" at [280, 510, 300 x 40] runs off the screen", "text P/Long", "text P/Low",
          "text P/Low"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<std::string> faults = layoutFaults(layoutOf(c.elements));
        ASSERT_EQ(faults.size(), c.faults.size()) << ::testing::PrintToString(faults);
        for (std::size_t i = 0; i < faults.size(); ++i)
            EXPECT_EQ(faults[i].rfind(c.faults[i], 0), 0u) << faults[i];
    }
}

INSTANTIATE_TEST_SUITE_P(EveryScreen, LayoutCheck, ::testing::ValuesIn(layoutCases()),
                         [](const ::testing::TestParamInfo<LayoutCase>& info) {
                             std::string language = info.param.language;
                             language.erase(std::remove(language.begin(), language.end(), '-'),
                                            language.end());
                             return std::string(info.param.screen.name) + "_" + language + "_" +
                                    std::to_string(info.param.size.width) + "x" +
                                    std::to_string(info.param.size.height) +
                                    (info.param.largeText ? "_LargeText" : "");
                         });

namespace {

// Screens that no script can reach: nothing in a headless run opens them (the no-internet message waits
// for a check of the connection, the promotion banner for a download, the vehicle gift for its caller),
// so they are opened in a run of their own as their callers would, and checked at each size.
struct OpenedScreen {
    const char* name;
    std::function<void()> open;
    const char* shows;
};

const OpenedScreen kOpenedScreens[] = {
    {"NoInternetMessage", [] { GDK_MainMenu::Instance()->OpenNoInternetMessage(); },
     "NoInternetMessageOkButton"},
    {"PromotionBanner",
     [] {
         GDK_Settings::SetAdsDeta({"Tiny Tanks", "https://store.example/tiny-tanks", {}});
         GDK_Settings::AddSpriteToInterstitialimages("panel_white");
         CrossPromotionManager::Instance()->isCrossPromoLoaded = true;
         CrossPromotionManager::Instance()->ShowPromo();
     },
     "Tiny Tanks"},
    {"VehicleGift", [] { gameHander::Instance()->result.CarGiftScreen->setActive(true); },
     "CarGiftCloseButton"},
};

}  // namespace

TEST(LayoutCheckInRun, ScreensOpenedByTheirCallersHaveNoOverlapsAtAnySize) {
    const auto catalog = LevelCatalog::loadAll();
    ASSERT_FALSE(catalog.error.has_value()) << catalog.error.value_or("");
    for (const OpenedScreen& screen : kOpenedScreens) {
        std::vector<std::pair<const char*, bool>> looks;  // a language, and large text or not
        for (const char* language : kLanguages) looks.emplace_back(language, false);
        for (const char* language : kLargeTextLanguages) looks.emplace_back(language, true);
        for (const auto& [language, large] : looks) {
            for (ScreenSize size : kSizes) {
                const std::string where = describe(screen.name, language, size, large);
                SCOPED_TRACE(where);
                TempDir dir;
                auto run = FreshRun::start({.dataDir = dir.str()});
                TextCatalog::setFlagLanguage(language);
                UiScale::setLarge(large);
                Screen::setSize(size.width, size.height);
                FreshRun::openGameScenes(*run, catalog.levels);
                for (int i = 0; i < 30; ++i) run->tick(1.0f / 60.0f);
                screen.open();
                for (int i = 0; i < 60; ++i) run->tick(1.0f / 60.0f);
                JsonValue dump = JsonValue::object(
                    {{"scene", JsonValue::object({{"name", "Level1"}})}, {"layout", VisibleDump::layout()}});
                ASSERT_TRUE(showsOn(dump, screen.shows))
                    << "the screen is not on (no " << screen.shows << ")";
                for (const std::string& fault : layoutFaults(dump["layout"]))
                    ADD_FAILURE() << where << ": " << fault;
            }
        }
    }
}

namespace {

// Crashes in play, one a frame, as the survival screen is told of them.
void mishaps(Engine& run, int count) {
    for (int i = 0; i < count; ++i) {
        SurvivalRunScreen::Instance()->vehicleMishap();
        run.tick(1.0f / 60.0f);
    }
}

}  // namespace

// The survival scene's screens, reached in a run of their own as a run reaches them: its play screen,
// the result of a won level, the run-over panel, for the endless run and the day's level.
TEST(LayoutCheckInRun, TheSurvivalScreensHaveNoOverlapsAtAnySize) {
    const auto catalog = LevelCatalog::loadAll();
    ASSERT_FALSE(catalog.error.has_value()) << catalog.error.value_or("");
    const struct {
        const char* name;
        void (GDK_MainMenu::*mode)();
        int mishaps;  // crashes before the look
        bool won;
        const char* shows;
    } screens[] = {
        {"SurvivalPlay", &GDK_MainMenu::PlaySurvivalMode, 1, false, "BestRunLabel"},
        {"SurvivalResult", &GDK_MainMenu::PlaySurvivalMode, 0, true, "nothanksButton"},
        {"SurvivalRunOver", &GDK_MainMenu::PlaySurvivalMode, 3, false, "NewRunButton"},
        {"DailyPlay", &GDK_MainMenu::PlayDailyLevel, 0, false, "DAILY LEVEL"},
        {"DailyResult", &GDK_MainMenu::PlayDailyLevel, 0, true, "MENU"},
        {"DailyOutOfLives", &GDK_MainMenu::PlayDailyLevel, 3, false, "TRY AGAIN"},
    };
    for (const auto& screen : screens) {
        for (ScreenSize size : kSizes) {
            const std::string where = std::string(screen.name) + " at " + std::to_string(size.width) + "x" +
                                      std::to_string(size.height);
            SCOPED_TRACE(where);
            TempDir dir;
            auto run = FreshRun::start({.dataDir = dir.str()});
            Screen::setSize(size.width, size.height);
            SurvivalLevels::setMaker(GameApp::survivalLevelMaker());
            FreshRun::openGameScenes(*run, catalog.levels);
            for (int i = 0; i < 30; ++i) run->tick(1.0f / 60.0f);
            (GDK_MainMenu::Instance()->*screen.mode)();
            for (int i = 0; i < 120; ++i) run->tick(1.0f / 60.0f);
            ASSERT_EQ(run->scenes().activeSceneName(), "Survival");
            mishaps(*run, screen.mishaps);
            if (screen.won) {
                gameHander::Instance()->win();
                gameHander::Instance()->GameCompleted();
            }
            for (int i = 0; i < 180; ++i) run->tick(1.0f / 60.0f);
            JsonValue dump = JsonValue::object(
                {{"scene", JsonValue::object({{"name", "Survival"}})}, {"layout", VisibleDump::layout()}});
            ASSERT_TRUE(showsOn(dump, screen.shows)) << "the screen is not on (no " << screen.shows << ")";
            for (const std::string& fault : layoutFaults(dump["layout"]))
                ADD_FAILURE() << where << ": " << fault;
        }
    }
}
