// Drawing routes with the finger, through the input and the main camera's rays.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <set>

#include "gameplay/PlayFixture.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/ParticleSystem.h"

using fixtures::car;
using fixtures::line;

namespace {
// Plays a finger on the board through simulated presses, moves and releases, and checks what that
// leaves in the vehicle's pathcreator (its points, canDraw and trail) and in its follower (its
// markers and whether it moves). A route has to begin with a press on a start point; moves then
// add points, and ending the drawing starts the run. Most tests use one car, while this level
// serves those where two vehicles, a spot of another colour or sand matter. Its sand lies between
// the straight lanes at x = -5 and x = 5, so routes along them pass it by. The trail tests record
// frames and compare them.
LevelSpec twoCars() {
    LevelSpec s;
    s.name = "TwoCars";
    s.vehicles.push_back(car("BlueCar", planecolors::blue, {-5, 0, -10}));
    s.vehicles.push_back(car("RedCar", planecolors::red, {5, 0, -10}));
    s.spots.push_back({planecolors::blue, {-5, 0, 10}, 0});
    s.spots.push_back({planecolors::red, {5, 0, 10}, 0});
    s.sand.push_back({{0, 0, 4}, {4, 4}});
    return s;
}

// What a finger's trail shows in one frame: where it stands and its sparks.
struct TrailFrame {
    bool shown = false;
    glm::vec3 at{0.0f};
    std::vector<Particle> sparks;
};

bool sameFrame(const TrailFrame& a, const TrailFrame& b) {
    // Compared exactly, with no tolerance: a trail shown again has to repeat the first one's
    // numbers, sparks in the same order. The equal sizes checked here also keep the loop's index
    // valid for both lists.
    if (a.shown != b.shown || a.at != b.at || a.sparks.size() != b.sparks.size()) return false;
    for (std::size_t i = 0; i < a.sparks.size(); ++i) {
        const Particle &p = a.sparks[i], &q = b.sparks[i];
        if (p.position != q.position || p.velocity != q.velocity || p.color != q.color || p.size != q.size)
            return false;
    }
    return true;
}
}  // namespace

class PathDrawingTest : public PlayFixture {
protected:
    // A missing, destroyed or hidden trail gives the default frame, so two frames without a trail
    // compare equal. The sparks are copied, because the particle system goes on changing them
    // after this frame.
    TrailFrame look(GameObject* trail) {
        TrailFrame f;
        if (!trail || trail->isDestroyed() || !trail->activeInHierarchy()) return f;
        f.shown = true;
        f.at = trail->transform().position();
        auto* sparks = trail->getComponentInChildren<ParticleSystem>();
        if (sparks) f.sparks.assign(sparks->particles().begin(), sparks->particles().end());
        return f;
    }
    // Draws the route and then waits, noting the vehicle's trail after every frame.
    std::vector<TrailFrame> drawWatchingTheTrail(const std::vector<glm::vec3>& route, int framesAfter) {
        std::vector<TrailFrame> seen;
        pathcreator& creator = creatorOf("BlueCar");
        press(onPad(route.front()));
        // One entry for the press, one for each further point and one for each waiting frame: a
        // route of n points gives n + framesAfter entries, which lets two recordings be compared
        // by index.
        seen.push_back(look(creator.trail()));
        for (std::size_t i = 1; i < route.size(); ++i) {
            moveTo(route[i]);
            seen.push_back(look(creator.trail()));
        }
        release(route.back());
        for (int i = 0; i < framesAfter; ++i) {
            // Noted before the frame is run, so the first entry of this loop shows the trail as
            // the release left it.
            seen.push_back(look(creator.trail()));
            frames(1);
        }
        return seen;
    }
};

TEST_F(PathDrawingTest, ATrailShownAgainLooksFrameByFrameAsTheFirstOneDid) {
    open({fixtures::oneCar()});
    const auto route = line({0, 0, -10}, {0, 0, -2});
    const std::vector<TrailFrame> first = drawWatchingTheTrail(route, 90);
    GameObject* firstTrail = creatorOf("BlueCar").trail();
    ASSERT_NE(firstTrail, nullptr);
    ASSERT_TRUE(first.back().shown);
    // Guards the comparison further down, which would mean little if no sparks had been recorded.
    EXPECT_GT(first.back().sparks.size(), 10u) << "sparkling where the route ended";

    // Still there just before its seconds are over, gone after them.
    seconds(pathcreator::kTrailSeconds - 3.0f);
    EXPECT_EQ(countNamed("TouchTrail_blue(Clone)"), 1u);
    // The trail's time runs from the start of the route. The 90 frames watched are 1.5 s at 60 a
    // second, so 1.5 + (kTrailSeconds - 3) + 1.5 makes kTrailSeconds, and the frames spent drawing
    // carry it past the end.
    seconds(1.5f);
    EXPECT_EQ(countNamed("TouchTrail_blue(Clone)"), 0u);

    const std::vector<TrailFrame> again = drawWatchingTheTrail(route, 90);
    // The same object comes back, so leftover sparks or timers from its first showing would turn
    // up as differences in the frames below.
    EXPECT_EQ(creatorOf("BlueCar").trail(), firstTrail) << "the kept trail is shown again";
    ASSERT_EQ(again.size(), first.size());
    for (std::size_t i = 0; i < first.size(); ++i) {
        EXPECT_TRUE(sameFrame(first[i], again[i])) << "frame " << i << " after the press";
    }
}

TEST_F(PathDrawingTest, ARouteBegunAgainSoonShowsASecondTrailWhileTheFirstStaysWhereItsRouteEnded) {
    open({fixtures::oneCar()});
    drawRoute(line({0, 0, -10}, {0, 0, -4}));
    GameObject* first = creatorOf("BlueCar").trail();
    ASSERT_NE(first, nullptr);
    const glm::vec3 ended = first->transform().position();
    // The first trail is still showing after a second, so it is not free to be used again and the
    // new route needs another object.
    seconds(1.0f);
    drawRoute(line({0, 0, -10}, {4, 0, -6}));
    GameObject* second = creatorOf("BlueCar").trail();
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second, first);
    EXPECT_EQ(countNamed("TouchTrail_blue(Clone)"), 2u);
    EXPECT_EQ(first->transform().position(), ended);
    // The first goes its seconds after its own route was begun, the second later.
    seconds(pathcreator::kTrailSeconds - 1.0f);
    // Since its own start the first trail has had 1 s, the rest of its time and the frames of
    // drawing, so it is gone. The second began about a second later and has roughly that much
    // left.
    EXPECT_EQ(countNamed("TouchTrail_blue(Clone)"), 1u);
    EXPECT_TRUE(second->activeInHierarchy());
}

TEST_F(PathDrawingTest, MarkersNeedMoreThanTheSpacingHorizontallyAndTheFirstIsAlwaysPlaced) {
    open({fixtures::oneCar()});
    auto& creator = creatorOf("BlueCar");
    // The finger stays down from here on: each step below continues this one route.
    press(onPad({0, 0, -10}));
    ASSERT_EQ(creator.pointsOnLine.size(), 1u) << "the press itself places the first marker";
    EXPECT_TRUE(creator.canDraw);
    moveTo({0, 0, -7.1f});  // 2.9 units on: too close
    EXPECT_EQ(creator.pointsOnLine.size(), 1u);
    moveTo({0, 0, -6.9f});  // 3.1 units on
    EXPECT_EQ(creator.pointsOnLine.size(), 2u);
    // The height check below measures from this marker: from z = -6.9 to z = -4 is 2.9 on the
    // ground, whereas counting the 5 units of height would give about 5.8 and wrongly allow a
    // marker.
    EXPECT_NEAR(creator.pointsOnLine.back().z, -6.9f, 1e-4f);
    EXPECT_EQ(followerOf("BlueCar").pointsToFollow2.size(), 2u);
    // Only the horizontal offset counts: a point 2.9 on and 5 up is still too close.
    EXPECT_NEAR(creator.DistanceToLastPoint({0, 5, -4.0f}), 2.9f, 1e-4f);
    EXPECT_EQ(creator.linerenderer->positionCount(), 2);
}

TEST_F(PathDrawingTest, PressingAnywhereButTheOwnStartPointBeginsNothing) {
    open({twoCars()});
    // This point is midway between the spots and the pads, on neither car's start point, so the
    // moves that follow have no route to extend.
    press({0, 0, 0});
    moveTo({0, 0, 5});
    release({0, 0, 5});
    EXPECT_TRUE(creatorOf("BlueCar").pointsOnLine.empty());
    EXPECT_TRUE(creatorOf("RedCar").pointsOnLine.empty());
    EXPECT_FALSE(followerOf("BlueCar").moving);
}

TEST_F(PathDrawingTest, TapOnTheStartPointLeavesAOneMarkerRouteAndStartsTheRun) {
    struct Case {
        const char* name;
        bool oneFrame;  // the press and the release come in the same frame (a quick click, a slow frame)
    };
    const Case cases[] = {{"released a frame after the press", false},
                          {"pressed and released in one frame", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        open({fixtures::oneCar()});
        const glm::vec2 pad = pixel(onPad({0, 0, -10}));
        // The pointer is driven directly here because the fixture's press already runs the game
        // on, which would make it impossible to put the press and the release into one frame.
        Input::simulatePointerDown(pad);
        if (!c.oneFrame) frames(1);
        Input::simulatePointerUp(pad);
        frames(1);
        auto& creator = creatorOf("BlueCar");
        ASSERT_EQ(creator.pointsOnLine.size(), 1u);
        EXPECT_LT(horizontal(creator.pointsOnLine.front(), startOf("BlueCar")), 0.5f) << "on the start point";
        EXPECT_EQ(followerOf("BlueCar").pointsToFollow2.size(), 1u);
        EXPECT_FALSE(creator.canDraw);
        EXPECT_TRUE(followerOf("BlueCar").moving);
        // Time passes with no finger on the screen, to show that the single marker is not erased
        // afterwards.
        frames(30);
        EXPECT_EQ(creator.pointsOnLine.size(), 1u) << "the route stays once the finger is gone";
    }
}

TEST_F(PathDrawingTest, BackOnTheOwnStartPointTheRouteStartsOver) {
    open({fixtures::oneCar()});
    press(onPad({0, 0, -10}));
    for (auto& p : line({0, 0, -7}, {0, 0, 2})) moveTo(p);
    // Makes sure there is a longer route to throw away before the finger goes back.
    ASSERT_GT(creatorOf("BlueCar").pointsOnLine.size(), 3u);
    frames(1);
    // One unit from the pad's middle still counts as being on it. The route falls back to its
    // first marker and drawing goes on without a new press.
    moveTo(onPad({0, 0, -9}));
    EXPECT_EQ(creatorOf("BlueCar").pointsOnLine.size(), 1u);
    EXPECT_TRUE(creatorOf("BlueCar").canDraw);
    frames(1);  // the erased markers go at the end of the frame
    EXPECT_EQ(countNamed("Marker(Clone)"), 1u);
}

TEST_F(PathDrawingTest, DraggingOntoAnotherStartPointHandsTheDrawingOver) {
    open({twoCars()});
    press(onPad({-5, 0, -10}));
    // 3.5 units from the pad, more than the spacing, so blue gets its second marker here. The next
    // move lands on the red pad and adds nothing to blue, which is why it ends with exactly 2.
    moveTo({-1.5f, 0, -10});
    moveTo(onPad({5, 0, -10}));
    EXPECT_FALSE(creatorOf("BlueCar").canDraw);
    EXPECT_TRUE(creatorOf("RedCar").canDraw);
    // The finger was never lifted: the same drag now adds its points to the red route.
    for (auto& p : line({5, 0, -7}, {5, 0, 0})) moveTo(p);
    release({5, 0, 0});
    EXPECT_GT(creatorOf("RedCar").pointsOnLine.size(), 2u);
    EXPECT_EQ(creatorOf("BlueCar").pointsOnLine.size(), 2u) << "the blue route keeps what was drawn";
    EXPECT_TRUE(followerOf("RedCar").moving);
}

TEST_F(PathDrawingTest, ReachingASpotOfAnotherColourEndsTheDrawingAndStartsTheRun) {
    open({twoCars()});
    press(onPad({-5, 0, -10}));
    for (auto& p : line({-5, 0, -7}, {5, 0, 10})) moveTo(p);  // onto the red spot
    auto& blue = creatorOf("BlueCar");
    // No release has been sent, so the run has started with the finger still down.
    EXPECT_FALSE(blue.canDraw);
    EXPECT_TRUE(followerOf("BlueCar").moving);
    std::size_t markers = blue.pointsOnLine.size();
    // The finger goes on across the board, and the count noted above must not grow.
    moveTo({0, 0, 12});
    EXPECT_EQ(blue.pointsOnLine.size(), markers) << "nothing more is drawn after the spot";
}

TEST_F(PathDrawingTest, EnteringSandEndsTheDrawingAndStartsTheRun) {
    open({twoCars()});
    press(onPad({-5, 0, -10}));
    for (auto& p : line({-5, 0, -7}, {-1, 0, 4})) moveTo(p);
    // As with the spot, the finger is still down: the drawing has ended and the run has begun
    // without a release.
    EXPECT_FALSE(creatorOf("BlueCar").canDraw);
    EXPECT_TRUE(followerOf("BlueCar").moving);
}

TEST_F(PathDrawingTest, LiftingTheFingerStartsEveryVehicleWithARouteFromHome) {
    open({twoCars()});
    drawRoute(line({-5, 0, -10}, {-5, 0, 0}));
    frames(20);
    // Blue started at z = -10, so beyond -9 it has clearly left home, which gives the next press
    // something to undo.
    EXPECT_GT(vehicle("BlueCar").transform().position().z, -9.0f) << "blue drives off alone";
    press(onPad({5, 0, -10}));
    // A new route sends everyone home first.
    EXPECT_LT(horizontal(vehicle("BlueCar").transform().position(), startOf("BlueCar")), 1e-3f);
    EXPECT_FALSE(followerOf("BlueCar").moving);
    for (auto& p : line({5, 0, -7}, {5, 0, 0})) moveTo(p);
    release({5, 0, 0});
    // Blue's route was kept when it was sent home, so this one release starts both vehicles, blue
    // from the first marker of its old route.
    EXPECT_TRUE(followerOf("BlueCar").moving);
    EXPECT_TRUE(followerOf("RedCar").moving);
    EXPECT_EQ(followerOf("BlueCar").CurrentNode, 0);
}

TEST_F(PathDrawingTest, NothingIsDrawnBeforeStartAfterCompletionOrDuringACrashReset) {
    struct Case {
        const char* name;
        // Takes the test itself as its argument, so that a case can reach the fixture if it needs
        // to; the three below go through the game's shared instances instead.
        std::function<void(PlayFixture&)> block;
    };
    const Case cases[] = {
        {"not started", [](PlayFixture&) { gameHander::Instance()->waitForPlay(); }},
        {"complete", [](PlayFixture&) { gameHander::Instance()->win(); }},
        {"crash reset", [](PlayFixture&) { GameManager::Instance().ResultPending = true; }},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        open({fixtures::oneCar()});
        // Applied once the level is open and before the finger comes down, so the whole gesture
        // falls within the blocked state.
        c.block(*this);
        press(onPad({0, 0, -10}));
        moveTo({0, 0, -5});
        release({0, 0, -5});
        EXPECT_TRUE(creatorOf("BlueCar").pointsOnLine.empty());
        // The flag sits on the shared GameManager, so it is put back here; left set, it could
        // block the drawing in whatever runs next.
        GameManager::Instance().ResultPending = false;
    }
}

TEST_F(PathDrawingTest, EveryMarkerOfEveryRouteSharesOneTileSoDrawingMakesNoMeshes) {
    open({twoCars()});
    drawRoute(line({-5, 0, -10}, {-5, 0, 10}));
    drawRoute(line({5, 0, -10}, {5, 0, 10}));
    // Holds mesh addresses, not shapes: two equal tiles built separately would count as two.
    std::set<const Mesh*> tiles;
    std::size_t markers = 0;
    for (auto& o : Engine::current().objects()) {
        // Hidden markers are looked at as well, since they too would hold a mesh of their own if
        // one had been made for them.
        if (!o || o->isDestroyed() || o->name != "Marker(Clone)") continue;
        ++markers;
        auto* filter = o->getComponent<MeshFilter>();
        ASSERT_NE(filter, nullptr);
        tiles.insert(filter->mesh.get());
    }
    // Without a fair number of markers, a single shared tile would say little; each lane is 20
    // units long.
    EXPECT_GT(markers, 8u) << "two routes across the board";
    EXPECT_EQ(tiles.size(), 1u);
}
