#pragma once
// RenderSettings: the look of the scene as a whole that is not tied to one object: for now the fog.
// One per engine; scene content and components set it, the renderer reads it every frame.

#include <glm/glm.hpp>

#include "platform/core/EngineSystem.h"

enum class FogMode { Linear, Exponential, ExponentialSquared };

class RenderSettings : public EngineSystem {
public:
    // The settings of the current engine, made on first use.
    static RenderSettings& current();

    bool fog = false;
    glm::vec4 fogColor{0.5f, 0.5f, 0.5f, 1.0f};  // RGBA, 0..1
    FogMode fogMode = FogMode::ExponentialSquared;
    float fogDensity = 0.01f;       // per metre, for the exponential modes
    float fogStartDistance = 0.0f;  // metres from the camera, for Linear
    float fogEndDistance = 300.0f;

    // How much of a surface at that distance from the camera still shows through the fog: 1 clear,
    // 0 all fog; always 1 with the fog off. The renderer mixes fogColor in by 1 minus this.
    float fogVisibility(float distanceMetres) const;
};
