/*
 * Works out how much of a surface shows through the scene's fog at a given distance, using the
 * settings held by the current engine.
 */
#include "platform/render/RenderSettings.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Engine.h"

RenderSettings& RenderSettings::current() {
    return Engine::current().system<RenderSettings>();
}

float RenderSettings::fogVisibility(float distanceMetres) const {
    if (!fog) return 1.0f;
    const float d = std::max(distanceMetres, 0.0f);
    float f = 1.0f;
    switch (fogMode) {
        case FogMode::Linear: {
            const float span = fogEndDistance - fogStartDistance;
            // When the end is not beyond the start the fog is a step, which avoids dividing by 0.
            // Start 100 and end 300 at 150 m give 150 / 200 = 0.75.
            f = span > 0.0f ? (fogEndDistance - d) / span : (d < fogEndDistance ? 1.0f : 0.0f);
            break;
        }
        case FogMode::Exponential:
            f = std::exp(-fogDensity * d);
            break;
        case FogMode::ExponentialSquared:
            f = std::exp(-(fogDensity * d) * (fogDensity * d));
            break;
    }
    return std::clamp(f, 0.0f, 1.0f);
}
