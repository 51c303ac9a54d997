/*
 * Compares the flat boxes that stand for vehicles and hurdles in the route simulation with the
 * bounds of the game's own meshes, and fails if a mesh reaches outside its box.
 */
#include "generator/RouteSim.h"

#include <gtest/gtest.h>

#include "content/LevelBuilder.h"
#include "content/art/GameMeshes.h"

namespace {

TEST(RouteSimTest, FootprintsCoverTheRealMeshes) {
    for (bool truck : {false, true}) {
        for (planecolors c : {planecolors::blue, planecolors::red}) {
            Bounds b = GameMeshes::vehicle(0, LevelBuilder::colourOf(c), truck)->bounds();
            RouteSim::Box box = RouteSim::vehicleBox(truck);
            EXPECT_LE(box.lo.x, b.min().x);
            EXPECT_GE(box.hi.x, b.max().x);
            // The box lies flat on the ground, so its y is the mesh's z; the mesh's height is not
            // compared.
            EXPECT_LE(box.lo.y, b.min().z);
            EXPECT_GE(box.hi.y, b.max().z);
        }
    }
    for (float w : {2.0f, 3.0f, 5.0f}) {
        Bounds b = GameMeshes::hurdle(w)->bounds();
        RouteSim::Box box = RouteSim::hurdleBox(w);
        EXPECT_LE(box.lo.x, b.min().x);
        EXPECT_GE(box.hi.x, b.max().x);
        EXPECT_LE(box.lo.y, b.min().z);
        EXPECT_GE(box.hi.y, b.max().z);
    }
}

}  // namespace
