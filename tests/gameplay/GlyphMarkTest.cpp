// The spots' shapes on what a player must match to them: each counted vehicle's roof, its start pad
// and the markers of its route carry its colour's shape; helping vehicles carry none; the player can
// hide them all, and the choice outlives the run.

#include <gtest/gtest.h>

#include "content/art/GameMeshes.h"
#include "gameplay/GlyphMark.h"
#include "gameplay/PlayFixture.h"
#include "platform/core/MathUtil.h"
#include "platform/render/DrawList.h"
#include "platform/render/MeshRenderer.h"
#include "platform/storage/Prefs.h"
#include "platform/ui/Image.h"
#include "rewards/carTypeSelection.h"

namespace {

// Opens a level with two counted vehicles and one helper, then compares the "Glyph" children with
// the objects they lie on. A test reaches one mark through glyphOf, by its child name, or the
// whole set through glyphRenderers, by component. Sizes and heights are measured on renderer
// bounds, with the roof checked against the model that bodyOf finds to be shown. The last test
// also rebuilds the engine on the same data folder, because the hide choice lives in Prefs and has
// to survive the objects that displayed it.
class GlyphMarkTest : public PlayFixture {
protected:
    // Two counted vehicles, a car and a truck, and a helping car.
    static LevelSpec mixedLevel() {
        LevelSpec s;
        s.name = "Glyphs";
        s.vehicles.push_back(fixtures::car("RedCar", planecolors::red, {-5, 0, -10}));
        VehicleSpec truck = fixtures::car("GreenTruck", planecolors::green, {5, 0, -10});
        // The truck starts as a car from the fixture; these two flags are what make it a truck, so
        // both kinds of counted vehicle are covered by one level.
        truck.truck = truck.boxVolume = true;
        s.vehicles.push_back(truck);
        // There is no yellow spot in this level, so the helper has no shape to match and must stay
        // unmarked.
        s.helpers.push_back(fixtures::car("YellowHelper", planecolors::yellow, {0, 0, 0}, 90));
        s.spots.push_back({planecolors::red, {-5, 0, 10}, 0});
        s.spots.push_back({planecolors::green, {5, 0, 10}, 0});
        // The first number is the index in s.vehicles: 0 is RedCar at x = -5, 1 is GreenTruck at x
        // = 5. Putting another vehicle ahead of them means renumbering these.
        s.solution.push_back({0, fixtures::line({-5, 0, -10}, {-5, 0, 10})});
        s.solution.push_back({1, fixtures::line({5, 0, -10}, {5, 0, 10})});
        return s;
    }

    // Null means that the owner has no child of that name, which the tests read as "carries no
    // mark".
    static GameObject* glyphOf(GameObject& owner) {
        Transform* t = owner.transform().find("Glyph");
        return t ? &t->gameObject() : nullptr;
    }
    // The model the vehicle shows.
    static MeshRenderer* bodyOf(GameObject& v) {
        auto* looks = v.getComponent<carTypeSelection>();
        int shown = looks ? looks->shownModel() : -1;
        // A missing carTypeSelection counts as -1, the same as no model shown, and both give null.
        // The tests use the result unchecked, so they need an opened level whose vehicle shows a
        // model.
        return shown < 0 ? nullptr
                         : looks->Cars[static_cast<std::size_t>(shown)]->getComponent<MeshRenderer>();
    }
    static std::vector<MeshRenderer*> glyphRenderers() {
        std::vector<MeshRenderer*> out;
        for (GlyphMark* mark : findObjectsOfType<GlyphMark>(true)) {
            out.push_back(mark->getComponent<MeshRenderer>());
        }
        return out;
    }
};

TEST_F(GlyphMarkTest, CountedVehiclesCarryTheirSpotsShapeOnTheRoofAndPadHelpersNone) {
    open({mixedLevel()});
    for (const char* name : {"RedCar", "GreenTruck"}) {
        SCOPED_TRACE(name);
        GameObject& v = vehicle(name);
        GameObject* roof = glyphOf(v);
        ASSERT_NE(roof, nullptr);
        // On the highest top of the model, inside its outline, and seen: above everything else of it.
        Bounds body = bodyOf(v)->bounds();
        Bounds mark = roof->getComponent<MeshRenderer>()->bounds();
        EXPECT_NEAR(mark.min().y, body.max().y, 1e-3f);
        EXPECT_GE(mark.min().x, body.min().x);
        EXPECT_LE(mark.max().x, body.max().x);
        EXPECT_GE(mark.min().z, body.min().z);
        EXPECT_LE(mark.max().z, body.max().z);
        EXPECT_GT(mark.size().x, 1.0f) << "large enough to read from the board camera";
        EXPECT_TRUE(roof->getComponent<MeshRenderer>()->enabled());
        ASSERT_NE(glyphOf(*creatorOf(name).startPoint), nullptr) << "the start pad";
    }

    EXPECT_EQ(glyphOf(vehicle("YellowHelper")), nullptr);
    // The helper has a start pad of its own, so the absence is checked in both places where a
    // counted vehicle has its mark.
    EXPECT_EQ(glyphOf(*creatorOf("YellowHelper").startPoint), nullptr);
}

TEST_F(GlyphMarkTest, TheRoofMarkLiesOnTheTopOfEveryModelAVehicleCanWear) {
    open({mixedLevel()});
    for (int model = 0; model < GameMeshes::kVehicleModels; ++model) {
        // The choice goes in through the save, and carSelectionUpdate below makes the vehicle take
        // it up. Both vehicles are taken through the same indices.
        SaveData::Instance->selectedcar = model;
        for (const char* name : {"RedCar", "GreenTruck"}) {
            SCOPED_TRACE(std::string(name) + ", model " + std::to_string(model));
            GameObject& v = vehicle(name);
            v.getComponent<carTypeSelection>()->carSelectionUpdate();
            // Checked before measuring: if the switch had not happened, the bounds below would be
            // those of the earlier model and the test would pass without covering this one.
            ASSERT_EQ(v.getComponent<carTypeSelection>()->shownModel(), model);
            Bounds body = bodyOf(v)->bounds();
            Bounds mark = glyphOf(v)->getComponent<MeshRenderer>()->bounds();
            EXPECT_NEAR(mark.min().y, body.max().y, 1e-3f);
            EXPECT_GE(mark.min().x, body.min().x - 1e-3f);
            EXPECT_LE(mark.max().x, body.max().x + 1e-3f);
            EXPECT_GE(mark.min().z, body.min().z - 1e-3f);
            EXPECT_LE(mark.max().z, body.max().z + 1e-3f);
            EXPECT_GT(mark.size().x, 1.0f) << "large enough to read from the board camera";
            // The mark's width is held between 1 and kRoofGlyphMax, so a wide roof does not get an
            // ever larger shape.
            EXPECT_LE(mark.size().x, LevelBuilder::kRoofGlyphMax + 1e-3f);
        }
    }
}

TEST_F(GlyphMarkTest, RouteMarkersCarryTheShapeLyingLevelOnTheRibbon) {
    open({mixedLevel()});
    // The second leg runs 4 across and 4 on, at 45 degrees, so a mark that merely followed its
    // marker's turn could not stay level here.
    drawRoute({{-5, 0, -10}, {-5, 0, -6}, {-1, 0, -2}});
    drawRoute({{0, 0, 0}, {0, 0, 4}});  // the helper's route: plain markers
    std::size_t marked = 0;
    for (auto& o : Engine::current().objects()) {
        if (!o || o->isDestroyed() || !o->activeInHierarchy() || o->name != "Marker(Clone)") continue;
        GameObject* mark = glyphOf(*o);
        // A marker without a mark is passed over rather than failed, since the helper's markers
        // are in the same list; the counts after the loop make up for that.
        if (!mark) continue;
        ++marked;
        // Markers face the board's middle; their mark lies flat, just above the ribbon.
        EXPECT_LT(MathUtil::angle(mark->transform().rotation(), glm::quat(1, 0, 0, 0)), 0.01f);
        EXPECT_NEAR(mark->transform().position().y,
                    o->transform().position().y + LevelBuilder::kRouteGlyphLift, 1e-4f);
        // A lift no greater than the ribbon's would leave the mark under or inside the ribbon.
        EXPECT_GT(LevelBuilder::kRouteGlyphLift, DrawList::kRibbonLift);
    }
    // These three belong together: as many marks as the red route has markers, a helper route that
    // is not empty, and more markers than marks, so the plain ones were really there to be passed
    // over.
    EXPECT_EQ(marked, followerOf("RedCar").pointsToFollow2.size());
    EXPECT_FALSE(followerOf("YellowHelper").pointsToFollow2.empty());
    EXPECT_LT(marked, countNamed("Marker(Clone)"));
}

TEST_F(GlyphMarkTest, ARouteDrawnAgainReusesTheHiddenMarkersWhereItsPointsAreWithTheirShapesLevel) {
    open({mixedLevel()});
    drawRoute(fixtures::line({-5, 0, -10}, {-5, 0, 8}));
    const std::size_t first = followerOf("RedCar").pointsToFollow2.size();
    ASSERT_GT(first, 3u);
    auto markersMade = [] {
        std::size_t n = 0;
        // Hidden markers are counted too, as activity is not asked about. Each comparison adds 0
        // or 1.
        for (auto& o : Engine::current().objects()) n += o && !o->isDestroyed() && o->name == "Marker(Clone)";
        return n;
    };
    const std::size_t madeBefore = markersMade();
    // Another way, shorter: the car heads off to the side, so every reused marker turns and moves.
    drawRoute({{-5, 0, -10}, {-9, 0, -6}, {-13, 0, -2}});
    // Lets a frame end after the drawing, so that markers erased by the new route are settled
    // before they are counted.
    frames(1);
    const auto& route = followerOf("RedCar").pointsToFollow2;
    ASSERT_GT(route.size(), 1u);
    // The second route must need fewer markers than the first left behind; otherwise making new
    // ones would be right and the count below would prove nothing.
    ASSERT_LT(route.size(), first);
    std::size_t shown = 0;
    for (auto& o : Engine::current().objects()) {
        if (!o || o->isDestroyed() || o->name != "Marker(Clone)" || !o->activeInHierarchy()) continue;
        ++shown;
        GameObject* mark = glyphOf(*o);
        ASSERT_NE(mark, nullptr);
        EXPECT_LT(MathUtil::angle(mark->transform().rotation(), glm::quat(1, 0, 0, 0)), 0.01f);
        EXPECT_LT(glm::distance(mark->transform().position(),
                                o->transform().position() + glm::vec3(0, LevelBuilder::kRouteGlyphLift, 0)),
                  1e-4f);
    }
    EXPECT_EQ(markersMade(), madeBefore) << "the second route made no markers";
    EXPECT_EQ(shown, route.size());
    // At least as many markers exist as the longer first route had, so this match also shows that
    // the left-over ones are hidden and that countNamed leaves them out.
    EXPECT_EQ(countNamed("Marker(Clone)"), route.size());
    const auto& points = creatorOf("RedCar").pointsOnLine;
    ASSERT_EQ(points.size(), route.size());
    // Reuse must also keep the order: marker i of the route stands on point i of the line, or the
    // vehicle would visit the points in the wrong sequence.
    for (std::size_t i = 0; i < route.size(); ++i) {
        EXPECT_TRUE(route[i]->activeInHierarchy());
        EXPECT_LT(glm::distance(route[i]->transform().position(), points[i]), 1e-4f) << i;
    }
}

TEST_F(GlyphMarkTest, TheButtonHidesEveryMarkLaterOnesTooAndTheChoiceIsKept) {
    open({mixedLevel()});
    EXPECT_FALSE(Prefs::hasKey(GlyphMark::kPrefKey)) << "on by default, nothing stored";
    pressButton("GlyphsButton");
    // The fallback of -1 tells a stored 0 from a key that was never written.
    EXPECT_EQ(Prefs::getInt(GlyphMark::kPrefKey, -1), 0);
    // Drawn after the button was pressed, so these marks come into use while the choice is already
    // off and must start out hidden.
    drawRoute({{-5, 0, -10}, {-5, 0, -4}});
    auto marks = glyphRenderers();
    ASSERT_GE(marks.size(), 5u) << "two roofs, two pads, the new route's markers";
    for (MeshRenderer* r : marks) EXPECT_FALSE(r->enabled());
    EXPECT_EQ(GameObject::find("GlyphsButton")->getComponent<Image>()->sprite, "glyphs_off");

    // A new run on the same save folder starts with them hidden, and the button shows them again.
    engine_.reset();
    engine_ = std::make_unique<Engine>(Engine::Options{.dataDir = dir_.string()});
    // A fresh SaveData replaces the one from the first run, so nothing held in memory can carry
    // the choice over; it has to come from the data folder.
    SaveData::Instance = std::make_shared<SaveData>();
    openScene({mixedLevel()});
    for (MeshRenderer* r : glyphRenderers()) EXPECT_FALSE(r->enabled());
    pressButton("GlyphsButton");
    for (MeshRenderer* r : glyphRenderers()) EXPECT_TRUE(r->enabled());
    EXPECT_EQ(Prefs::getInt(GlyphMark::kPrefKey, -1), 1);
}

}  // namespace
