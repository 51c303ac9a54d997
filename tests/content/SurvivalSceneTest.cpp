// The survival mode through its scenes: a run's levels made ahead of NEXT, coins credited without the
// level index moving, lives lost at crashes and hurdles, the run-over panel and its ways out, and the
// day's level.

#include <gtest/gtest.h>

#include <cstdint>
#include <utility>
#include <vector>

#include "content/SurvivalLevels.h"
#include "platform/render/Camera.h"
#include "platform/storage/Prefs.h"
#include "platform/ui/Text.h"
#include "rewards/SurvivalRunScreen.h"
#include "shell/GDK_MainMenu.h"
#include "shell/KitFixture.h"
#include "state/SurvivalRun.h"

namespace {

using fixtures::line;

// One request to the maker, kept in the order received, so asked[1] is the level that follows
// asked[0].
struct Asked {
    std::uint64_t seed;
    int difficulty;
};

// The coin is worth 1 on this level's solution: a save that starts at 10 coins holds 11 after the
// win.
LevelSpec withCoin() {
    LevelSpec s = fixtures::oneCar();
    s.coins = {{0, 0, 0}};
    return s;
}

// The hurdle stands at the origin, in the middle of the route that hitTheHurdle draws from z = -10
// to z = 10.
LevelSpec hurdleAhead() {
    LevelSpec s = fixtures::oneCar();
    s.hurdles.push_back({{0, 0, 0}, 0, 4.0f, HurdleSpec::Kind::Fixed});
    return s;
}

class SurvivalSceneTest : public KitFixture {
protected:
    // The game on the menu of the levels (level index 4 saved), levels made from `level`, each named
    // after the difficulty it was asked for; every request is kept in `asked`.
    void openMenu(LevelSpec level, const std::function<void(SaveData&)>& saved = {}) {
        // The caller's changes run after the default index is set, so they can override it.
        openKit("Level1", [&](SaveData& s) {
            s.LevelUnlocked = 4;
            if (saved) saved(s);
        });
        // The level is captured by value because the maker is called later, when a scene wants a
        // level and this function has returned.
        SurvivalLevels::setMaker([this, level](std::uint64_t seed, int difficulty) {
            asked.push_back({seed, difficulty});
            LevelSpec made = level;
            // The difficulty in the name lets levelPlayed tell which of the requests is on the
            // board.
            made.name = "Made" + std::to_string(difficulty);
            return std::optional<LevelSpec>(made);
        });
    }
    // Takes the menu method as a pointer so that a run and the day's level start through the same
    // steps. A failed ASSERT here ends this helper, not the test that called it.
    void play(void (GDK_MainMenu::*mode)()) {
        GDK_MainMenu* menu = GDK_MainMenu::Instance();
        ASSERT_NE(menu, nullptr);
        (menu->*mode)();
        settle();
        ASSERT_EQ(activeScene(), "Survival");
    }
    // Draws the solution of withCoin whatever level is on the board, so the level in play must be
    // one that this route also solves. The wait ends at the first completed level or after 600
    // frames, and the few extra frames let the consequences of the win take place.
    void winTheLevel() {
        drawSolution(withCoin());
        for (int f = 0; f < 600 && flow().completedCount() == 0; ++f) frames(1);
        ASSERT_EQ(flow().completedCount(), 1) << "the level was not won";
        frames(3);
    }
    // The wait covers the whole throw and return, so the next call finds the car back at its start
    // and can draw again.
    void hitTheHurdle() {
        drawRoute(line({0, 0, -10}, {0, 0, 10}));
        seconds(4.0f);  // thrown, then home again
    }
    // A missing object or text gives a marker with the object's name instead of a null access, so
    // a failed comparison says what was absent.
    static std::string textOf(const char* object) {
        GameObject* o = GameObject::find(object);
        Text* t = o ? o->getComponent<Text>() : nullptr;
        return t ? t->text : "(no text " + std::string(object) + ")";
    }
    // Empty when there is no manager or no level. The board holds a copy of the level made, hence
    // the "(Clone)" ending in the names expected.
    static std::string levelPlayed() {
        levelManagers* m = levelManagers::Instance();
        return m && m->Currentlevel ? m->Currentlevel->name : "";
    }

    std::vector<Asked> asked;
};

TEST_F(SurvivalSceneTest, AWonLevelCreditsItsCoinsLeavesTheLevelIndexAndTheNextIsMadeBeforeNext) {
    openMenu(withCoin(), [](SaveData& s) { s.UserCoins = 10; });
    play(&GDK_MainMenu::PlaySurvivalMode);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].difficulty, 1);
    EXPECT_EQ(levelPlayed(), "Made1(Clone)");
    EXPECT_EQ(textOf("LevelNumber"), "LEVEL 1");
    EXPECT_FALSE(shown("SkipLevelButton"));

    winTheLevel();
    EXPECT_EQ(SaveData::Instance->UserCoins, 11);
    EXPECT_EQ(SaveData::Instance->LevelUnlocked, 4) << "the levels' index is not the run's";
    EXPECT_EQ(SurvivalRun::bestRun(), 1);
    ASSERT_NE(SurvivalRunScreen::Instance(), nullptr);
    ASSERT_TRUE(SurvivalRunScreen::Instance()->resultRunLine);
    EXPECT_EQ(SurvivalRunScreen::Instance()->resultRunLine->text, "RUN 1   BEST 1");
    // The second request comes from the win itself, before any button is pressed; the count stays
    // at 2 after NEXT, which shows that the prepared level was used.
    ASSERT_EQ(asked.size(), 2u) << "the next level is made while the result shows";
    EXPECT_EQ(asked[1].difficulty, 2);
    EXPECT_NE(asked[1].seed, asked[0].seed);
    EXPECT_FALSE(shown("ReplayButton"));

    pressButton("nothanksButton");
    settle();
    EXPECT_EQ(activeScene(), "Survival");
    EXPECT_EQ(asked.size(), 2u) << "NEXT plays the level made already";
    EXPECT_EQ(levelPlayed(), "Made2(Clone)");
    EXPECT_EQ(textOf("LevelNumber"), "LEVEL 2");
    EXPECT_EQ(SurvivalRun::current().lives(), SurvivalRun::kLives);
    // The save file too: what the next game opens on.
    SaveLoadManager::LoadGame();
    EXPECT_EQ(SaveData::Instance->LevelUnlocked, 4);
    EXPECT_EQ(SaveData::Instance->UserCoins, 11);
}

// The two routes overlap between x = -5 and x = 5, so the cars meet head-on. Two cars are in the
// crash, yet it must count as a single loss.
TEST_F(SurvivalSceneTest, AHeadOnCrashCostsOneLife) {
    openMenu(fixtures::headOn());
    play(&GDK_MainMenu::PlaySurvivalMode);
    drawRoute(line({-8, 0, 0}, {5, 0, 0}));
    drawRoute(line({8, 0, 0}, {-5, 0, 0}));
    for (int f = 0; f < 180 && !GameManager::Instance().ResultPending; ++f) frames(1);
    ASSERT_TRUE(GameManager::Instance().ResultPending) << "the cars never met";
    seconds(0.5f);
    EXPECT_EQ(SurvivalRun::current().lives(), SurvivalRun::kLives - 1);
}

TEST_F(SurvivalSceneTest, OutOfLivesTheRunIsOverWithItsLengthAndTheBestAndItsButtonsLeadOn) {
    const struct {
        const char* button;
        const char* scene;
        bool titleView;
    } cases[] = {{"NewRunButton", "Survival", false}, {"RunHomeButton", "Level1", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.button);
        // Each case opens the game anew, so requests from the case before must not be mixed in.
        asked.clear();
        openMenu(hurdleAhead());
        // A stored best of 4 against a run of 0 levels shows that a shorter run leaves the record
        // alone.
        Prefs::setInt(SurvivalRun::kBestRunKey, 4);
        play(&GDK_MainMenu::PlaySurvivalMode);
        // The panel is checked before each hit, so it may appear only after the last life is gone.
        for (int i = 0; i < SurvivalRun::kLives; ++i) {
            EXPECT_FALSE(shown("RunOverPanel")) << "lives left: " << SurvivalRun::current().lives();
            hitTheHurdle();
        }
        ASSERT_TRUE(shown("RunOverPanel"));
        EXPECT_EQ(textOf("RunLength"), "0 LEVELS PARKED");
        EXPECT_EQ(textOf("RunBest"), "BEST: 4");
        EXPECT_EQ(flow().playFlow(), PlayFlow::Stopped) << "nothing more is drawn or driven";
        EXPECT_FALSE(SurvivalRun::current().active());
        // Back over the panel, as over a result: its buttons each lead on, so Back offers the exit, and
        // Back on the exit panel stays.
        pressBack();
        EXPECT_TRUE(shown("ExitScreen"));
        pressBack();
        seconds(0.6f);
        EXPECT_FALSE(shown("ExitScreen"));
        EXPECT_TRUE(shown("RunOverPanel"));

        pressButton(c.button);
        pressButton(c.button);  // during the fade: nothing more
        settle();
        EXPECT_EQ(activeScene(), c.scene);
        EXPECT_EQ(shown("MainMenuPanel"), c.titleView);
        EXPECT_EQ(SurvivalRun::playing(), !c.titleView);
        if (!c.titleView) {
            EXPECT_EQ(SurvivalRun::current().lives(), SurvivalRun::kLives);
            // The last request is the one made for the new run, whose difficulty goes back to 1.
            EXPECT_EQ(asked.back().difficulty, 1) << "a new run starts again at the bottom";
        }
        EXPECT_EQ(SaveData::Instance->LevelUnlocked, 4);
    }
}

// Two games are opened on the same date and must ask for the same seed. The second one stays open
// after the loop and is the one won below.
TEST_F(SurvivalSceneTest, TheDaysLevelIsTheSameOnADateAndItsWinIsKeptForTheDay) {
    std::vector<std::uint64_t> seeds;
    for (int game = 0; game < 2; ++game) {
        asked.clear();
        openMenu(withCoin());
        // The date is fixed before the mode is chosen, so the result does not hang on the
        // machine's clock.
        SurvivalRun::setDate(20270103);
        play(&GDK_MainMenu::PlayDailyLevel);
        ASSERT_EQ(asked.size(), 1u);
        EXPECT_EQ(asked[0].difficulty, SurvivalRun::kDailyDifficulty);
        seeds.push_back(asked[0].seed);
    }
    EXPECT_EQ(seeds[0], seeds[1]);
    EXPECT_EQ(textOf("LevelNumber"), "DAILY LEVEL");
    EXPECT_EQ(textOf("BestRunLabel"), "NOT WON YET");

    winTheLevel();
    EXPECT_TRUE(SurvivalRun::dailyWonToday());
    EXPECT_EQ(SurvivalRun::bestRun(), 0) << "the day's level is not a run";
    // Unlike a win in a run, this one must not prepare a following level, so the single request
    // stands.
    EXPECT_EQ(asked.size(), 1u) << "no level after the day's";
    pressButton("nothanksButton");
    settle();
    EXPECT_EQ(activeScene(), "Level1");
    EXPECT_TRUE(shown("MainMenuPanel"));
    EXPECT_EQ(textOf("DailyButtonRecord"), "WON TODAY");
    EXPECT_EQ(GameManager::Instance().CurrentGameMode, GameMode::LevelMode);
}

}  // namespace

namespace {

TEST_F(SurvivalSceneTest, EachLevelComesInFromAfarAndBalloonsRiseAtTheWin) {
    openMenu(withCoin());
    play(&GDK_MainMenu::PlaySurvivalMode);
    GameObject* goal = GameObject::find("CameraGoal");
    ASSERT_NE(goal, nullptr) << "the framed camera's place";
    // Measured afresh at each call, so the same lambda serves at the start of the approach and
    // after it.
    auto away = [&] {
        return glm::distance(Camera::main()->transform().position(), goal->transform().position());
    };
    const float first = away();
    EXPECT_GT(first, 1.0f) << "still on its way in";
    seconds(3.0f);
    EXPECT_LT(away(), 0.05f) << "on the board, framed as the levels are";

    std::vector<GameObject*> balloons;
    // Searching by number keeps the list in order, so balloons[0] is Balloon_0. The walk goes over
    // the engine's own list because the balloons are still inactive here.
    for (int i = 0; i < 6; ++i) {
        for (auto& o : Engine::current().objects()) {
            if (o && o->name == "Balloon_" + std::to_string(i)) balloons.push_back(o.get());
        }
    }
    ASSERT_EQ(balloons.size(), 6u);
    for (GameObject* b : balloons) EXPECT_FALSE(b->activeInHierarchy());
    // The height is taken before the win, as the starting point for the rise of more than 3 units
    // checked at the end.
    const float low = balloons[0]->transform().position().y;
    winTheLevel();
    seconds(1.0f);
    for (GameObject* b : balloons) EXPECT_TRUE(b->activeInHierarchy());
    EXPECT_GT(balloons[0]->transform().position().y, low + 3.0f) << "rising";
}

// The reset is called while a run is in play and must leave the run's rules behind: the index
// drops from 4 to 0, and the next win moves it to 1, where a win in a run would have left it
// alone.
TEST_F(SurvivalSceneTest, AResetFromARunsSettingsLeavesTheLevelsToTheirOwnRules) {
    openMenu(withCoin());
    play(&GDK_MainMenu::PlaySurvivalMode);
    GDK_MainMenu::Instance()->ResetGame();
    settle();
    ASSERT_EQ(activeScene(), "Level1");
    ASSERT_EQ(SaveData::Instance->LevelUnlocked, 0);
    winTheLevel();
    EXPECT_EQ(SaveData::Instance->LevelUnlocked, 1) << "a won level of the levels moves their index on";
}

}  // namespace
