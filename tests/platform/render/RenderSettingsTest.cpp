/*
 * Checks how much of a surface shows through fog at a given distance, 1 being clear and 0 hidden,
 * for each fog mode.
 */
#include <cmath>

#include <gtest/gtest.h>

#include "platform/core/Engine.h"
#include "platform/render/RenderSettings.h"

namespace {

TEST(RenderSettingsTest, FogVisibilityFollowsItsMode) {
    Engine engine;
    RenderSettings& fog = RenderSettings::current();
    EXPECT_EQ(&fog, &engine.system<RenderSettings>());
    EXPECT_EQ(fog.fogVisibility(1000.0f), 1.0f);  // off by default

    fog.fog = true;
    fog.fogMode = FogMode::Linear;
    fog.fogStartDistance = 10.0f;
    fog.fogEndDistance = 30.0f;
    EXPECT_EQ(fog.fogVisibility(5.0f), 1.0f);
    // Halfway between start and end: (30 - 20) / (30 - 10) = 0.5.
    EXPECT_FLOAT_EQ(fog.fogVisibility(20.0f), 0.5f);
    EXPECT_EQ(fog.fogVisibility(50.0f), 0.0f);

    fog.fogDensity = 0.05f;
    fog.fogMode = FogMode::Exponential;
    EXPECT_FLOAT_EQ(fog.fogVisibility(20.0f), std::exp(-1.0f));
    fog.fogMode = FogMode::ExponentialSquared;
    // 0.05 x 20 = 1 and squaring changes nothing, so both modes agree here; at 40 the product is
    // 2, squared 4.
    EXPECT_FLOAT_EQ(fog.fogVisibility(20.0f), std::exp(-1.0f));
    EXPECT_FLOAT_EQ(fog.fogVisibility(40.0f), std::exp(-4.0f));
}

}  // namespace
