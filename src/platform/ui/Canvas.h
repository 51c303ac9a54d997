#pragma once
// Canvas: the root of a UI tree. It covers the screen and scales its content so that a layout
// made for the reference resolution (a 1080 x 1920 portrait phone) fits any screen. Canvases
// with a higher sortingOrder draw, and take the pointer, above lower ones.

#include <glm/glm.hpp>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/input/Rect.h"
#include "platform/render/Camera.h"

class Canvas : public Component {
public:
    enum class RenderMode { ScreenSpaceOverlay, ScreenSpaceCamera, WorldSpace };
    enum class ScaleMode { ConstantPixelSize, ScaleWithScreenSize };

    // Every mode is laid out and hit-tested over the screen; a camera canvas is drawn at
    // planeDistance in front of worldCamera by the renderer.
    RenderMode renderMode = RenderMode::ScreenSpaceOverlay;
    ScaleMode uiScaleMode = ScaleMode::ScaleWithScreenSize;
    glm::vec2 referenceResolution{1080.0f, 1920.0f};
    // 0 matches the screen's width to the reference width, 1 its height; between, a blend in log space.
    float matchWidthOrHeight = 0.0f;
    // Used by ConstantPixelSize.
    float constantScaleFactor = 1.0f;
    int sortingOrder = 0;
    // Canvases from here up are the device's, not the game's: a full-screen ad, the fader's curtain.
    // While one of them takes the presses, the game's screens are not the player's to work.
    static constexpr int kDeviceOverlayOrder = 1000;
    Ref<Camera> worldCamera;
    float planeDistance = 100.0f;

    void awake() override;
    void onEnable() override;
    void onDisable() override;

    // Screen pixels per canvas unit.
    float scaleFactor() const;
    // The screen in pixels.
    Rect pixelRect() const;
    // A canvas inside another one is drawn and hit-tested as part of the outer one.
    bool isRootCanvas() const;
};
