/*
 * Runs the shapes MeshFactory makes, with odd settings among them, through the shared mesh checks.
 */
#include "platform/render/MeshFactory.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/render/MeshChecks.h"

namespace {

const glm::vec4 kRed{0.9f, 0.15f, 0.1f, 1.0f};

}  // namespace

TEST(MeshFactoryTest, EveryMeshIsWellFormed) {
    using mesh_checks::MeshCase;
    // Volumes are given where they are exact: 2 * 1 * 3 = 6 for the box, half of 2 * 1 * 4 for the
    // wedge; 0 skips that check. The plane is open, so its edges are not matched.
    mesh_checks::expectWellFormed({
        {"box", MeshFactory::box({2.0f, 1.0f, 3.0f}, kRed), true, true, 6.0f},
        {"cylinder", MeshFactory::cylinder(0.5f, 2.0f, 12, kRed), true, true, 0.0f},
        {"cylinder with too few sides", MeshFactory::cylinder(1.0f, 1.0f, 1, kRed), true, true, 0.0f},
        {"plane", MeshFactory::plane(4.0f, 6.0f, kRed), false, false, 0.0f},
        {"wedge", MeshFactory::wedge({2.0f, 1.0f, 4.0f}, kRed), true, true, 4.0f},
        {"sphere", MeshFactory::sphere(1.0f, 1, kRed), true, true, 0.0f},
        {"sphere, no subdivision", MeshFactory::sphere(0.5f, 0, kRed), true, true, 0.0f},
        {"sphere, two subdivisions", MeshFactory::sphere(2.0f, 2, kRed), true, true, 0.0f},
        {"cone", MeshFactory::cone(1.0f, 2.0f, 10, kRed), true, true, 0.0f},
    });
}
