// Building the level from the saved index, judging completion, and the retry.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "gameplay/LevelManageeach.h"
#include "gameplay/PlayFixture.h"
#include "platform/core/MathUtil.h"
#include "platform/input/Screen.h"
#include "platform/ui/Button.h"
#include "platform/ui/RectTransform.h"

using fixtures::car;
using fixtures::line;

namespace {
// Thirty levels whose names say their index.
std::vector<LevelSpec> numberedLevels() {
    // The names let a test read from the built object which index was chosen: index 29, the last
    // of the thirty, appears as "Level29(Clone)".
    std::vector<LevelSpec> out;
    for (int i = 0; i < 30; ++i) {
        LevelSpec s = fixtures::oneCar();
        s.name = "Level" + std::to_string(i);
        out.push_back(s);
    }
    return out;
}
}  // namespace

class LevelManagerTest : public PlayFixture {};

TEST_F(LevelManagerTest, SavedIndexAboveTheLastBuildsTheLastAndIsHeldThere) {
    open(numberedLevels(), 35);
    ASSERT_TRUE(manager().Currentlevel);
    EXPECT_EQ(manager().Currentlevel->name, "Level29(Clone)");
    // 35 is beyond the last index, 29, and the lowered value is written back to the save. The
    // label counts from one, hence "30" for index 29.
    EXPECT_EQ(SaveData::Instance->LevelUnlocked, 29);
    EXPECT_EQ(manager().Planes.size(), 1u);
    EXPECT_EQ(flow().CurrentLevel->text, "30");
}

TEST_F(LevelManagerTest, DebugLevelWinsOverTheSaveWhichIsNotClamped) {
    // The last two arguments switch the debug level on and name it. The saved 35 is then not used
    // for the choice and stays as it was, though it is out of range.
    open(numberedLevels(), 35, true, 4);
    EXPECT_EQ(manager().Currentlevel->name, "Level4(Clone)");
    EXPECT_EQ(SaveData::Instance->LevelUnlocked, 35);
}

TEST_F(LevelManagerTest, OneCarLevelCompletesPointTwoSecondsAfterArrivalAndHandsOverHalfASecondLater) {
    // Two levels, so that there is a next one to go to after the win.
    open({fixtures::oneCar(), fixtures::oneCar()});
    drawRoute(line({0, 0, -10}, {0, 0, 10}));
    // The limit of 120 frames turns a car that never arrives into a failed assertion instead of an
    // endless loop.
    int frame = 0;
    while (!controllerOf("BlueCar").Arrived && frame++ < 120) frames(1);
    ASSERT_TRUE(controllerOf("BlueCar").Arrived);
    // At 60 frames a second 0.2 s is 12 frames, so 11 frames fall just short of it and two more
    // pass it.
    frames(11);
    EXPECT_FALSE(flow().gameComplete);
    frames(2);
    EXPECT_TRUE(flow().gameComplete);
    int loads = engine_->scenes().loadCount();
    // Half a second is 30 frames and the hand-over takes one more. After 27 it is still to come;
    // after 27 + 6 = 33 it is over.
    frames(27);
    EXPECT_EQ(flow().completedCount(), 0) << "the hand-over waits half a second and a frame";
    EXPECT_FALSE(flow().result.GameCompletePanel->activeSelf());
    frames(6);
    EXPECT_EQ(flow().completedCount(), 1);
    EXPECT_TRUE(flow().result.GameCompletePanel->activeSelf());
    // Won, and next pressed: the next level is saved and the play scene built again for it.
    pressButton("nothanksButton");
    seconds(0.6f);
    EXPECT_EQ(engine_->scenes().loadCount(), loads + 1);
    EXPECT_EQ(SaveData::Instance->LevelUnlocked, 1);
    EXPECT_FALSE(flow().gameComplete);
}

TEST_F(LevelManagerTest, TutorialHidesOnTheFirstPressAndOneSceneryShows) {
    LevelSpec s = fixtures::oneCar();
    s.tutorial = true;
    s.sceneries = 3;
    open({s});
    auto* each = manager().Currentlevel->getComponent<LevelManageeach>();
    ASSERT_TRUE(each->Tutorial);
    EXPECT_TRUE(each->Tutorial->activeSelf());
    int shown = 0;
    // Adds 1 for each active scenery. Which of the three is shown is left open; the sum must be
    // exactly one.
    for (auto& e : each->Environments) shown += e->activeSelf();
    EXPECT_EQ(shown, 1);
    ASSERT_TRUE(each->particle);
    EXPECT_FALSE(each->particle->activeSelf());
    EXPECT_EQ(each->particle->transform().parent(), &Camera::main()->transform());
    // This point is far from the car's pad at (0, 0, -10), so a press that begins no route is
    // enough to hide the tutorial.
    press({5, 0, 5});
    EXPECT_FALSE(each->Tutorial->activeSelf());
}

TEST_F(LevelManagerTest, RetryPutsEveryVehicleHomeWithNoMarkerAndNoLine) {
    LevelSpec s = fixtures::oneCar();
    s.vehicles.push_back(car("RedCar", planecolors::red, {6, 0, -10}, 30));
    // The key lies on the way, 6 units from the start, and the route drawn below stops at z = 4,
    // before the spot, so the retry comes in the middle of a run with a key already taken.
    s.keys = {{0, 0, -4}};
    open({s});
    drawRoute(line({0, 0, -10}, {0, 0, 4}));
    seconds(0.4f);
    EXPECT_EQ(SaveData::Instance->userKeys, 1);
    // Only the difference matters, so the count is noted just before the press.
    int adsBefore = GameManager::Instance().ShowIngameAd;

    // The retry button, pressed and released with the finger.
    pressButton("RetryButton");
    frames(1);

    EXPECT_EQ(GameManager::Instance().ShowIngameAd, adsBefore + 1);
    // The key taken in the abandoned run is given back, so repeating a level cannot pile keys up.
    EXPECT_EQ(SaveData::Instance->userKeys, 0);
    // RedCar never had a route, and the reset must leave it at home as well, with its own heading
    // of 30.
    for (const char* name : {"BlueCar", "RedCar"}) {
        SCOPED_TRACE(name);
        EXPECT_LT(horizontal(vehicle(name).transform().position(), startOf(name)), 1e-3f);
        EXPECT_LT(MathUtil::angle(vehicle(name).transform().rotation(),
                                  creatorOf(name).startPoint->transform().rotation()),
                  0.01f);
        EXPECT_FALSE(creatorOf(name).linerenderer->enabled());
        EXPECT_TRUE(followerOf(name).pointsToFollow2.empty());
        EXPECT_EQ(followerOf(name).CurrentNode, 1);
    }
    EXPECT_EQ(countNamed("Marker(Clone)"), 0u);
    EXPECT_TRUE(creatorOf("BlueCar").pointsOnLine.empty());
}

TEST_F(LevelManagerTest, TheCameraFramesEachLevelsOwnBoard) {
    for (glm::vec2 board : {glm::vec2(12, 16), glm::vec2(40, 56)}) {
        SCOPED_TRACE(board.x);
        LevelSpec s = fixtures::oneCar();
        s.boardSize = board;
        open({s});
        // Corners lie at half the size either way: a 12 by 16 board gives x = -6 and 6, z = -8 and
        // 8. The board is flat, so with its four corners in view the rest of it is too.
        for (float x : {-board.x / 2, board.x / 2}) {
            for (float z : {-board.y / 2, board.y / 2}) {
                glm::vec3 p = Camera::main()->worldToScreenPoint({x, 0, z});
                EXPECT_GT(p.x, 0.0f);
                EXPECT_LT(p.x, float(Screen::width()));
                EXPECT_GT(p.y, 0.0f);
                EXPECT_LT(p.y, float(Screen::height()));
            }
        }
        // A small board fills the screen rather than sitting in the middle of it.
        float left = Camera::main()->worldToScreenPoint({-board.x / 2, 0, -board.y / 2}).x;
        float right = Camera::main()->worldToScreenPoint({board.x / 2, 0, -board.y / 2}).x;
        EXPECT_GT(right - left, 0.5f * float(Screen::width()));
    }
}
