#pragma once
// Camera: how the scene is seen. It looks along its object's +z (left-handed, y up) with a
// perspective or an orthographic projection over a pixel viewport (the whole screen unless set),
// and maps between screen pixels (origin bottom-left, y up) and the world.

#include <vector>

#include <glm/glm.hpp>

#include "platform/core/Component.h"
#include "platform/core/Ray.h"
#include "platform/input/Rect.h"

enum class CameraClearFlags { Skybox, SolidColor, Depth, Nothing };

// Extra textures the renderer should make for this camera; combine with |.
enum class DepthTextureMode : unsigned { None = 0, Depth = 1, DepthNormals = 2, MotionVectors = 4 };

constexpr DepthTextureMode operator|(DepthTextureMode a, DepthTextureMode b) {
    return static_cast<DepthTextureMode>(static_cast<unsigned>(a) | static_cast<unsigned>(b));
}
constexpr DepthTextureMode& operator|=(DepthTextureMode& a, DepthTextureMode b) {
    return a = a | b;
}
constexpr bool hasFlag(DepthTextureMode set, DepthTextureMode flag) {
    return (static_cast<unsigned>(set) & static_cast<unsigned>(flag)) == static_cast<unsigned>(flag);
}

class Camera : public Component {
public:
    static constexpr const char* kMainCameraTag = "MainCamera";

    bool orthographic = false;
    float fieldOfView = 60.0f;      // vertical, degrees
    float orthographicSize = 5.0f;  // half the view's height, world units
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000.0f;
    glm::vec4 backgroundColor{0.192f, 0.302f, 0.475f, 1.0f};
    CameraClearFlags clearFlags = CameraClearFlags::Skybox;
    DepthTextureMode depthTextureMode = DepthTextureMode::None;
    float depth = 0.0f;  // drawing order: lower draws first
    unsigned cullingMask = ~0u;

    // The first enabled camera on an active object tagged "MainCamera"; cached, and found again
    // once the cached one is gone (a scene reload), disabled or retagged. Null when there is none.
    static Camera* main();
    // Enabled cameras on active objects, by depth, then creation order.
    static std::vector<Camera*> allCameras();

    // Where on the screen the camera draws, in pixels: the whole screen unless set.
    Rect pixelRect() const;
    void setPixelRect(const Rect& pixels);
    void resetPixelRect() { hasPixelRect_ = false; }
    float aspect() const;

    // A ray from the near plane through the pixel, into the scene.
    Ray screenPointToRay(glm::vec2 pixel) const;
    Ray screenPointToRay(glm::vec3 pixel) const { return screenPointToRay(glm::vec2(pixel)); }
    // (pixel x, pixel y, distance in front of the camera along its forward axis).
    glm::vec3 worldToScreenPoint(const glm::vec3& world) const;
    // The world point at that pixel and that distance along the camera's forward axis.
    glm::vec3 screenToWorldPoint(const glm::vec3& pixelAndDepth) const;

    // World to camera space: the camera at the origin looking along +z.
    glm::mat4 viewMatrix() const;
    // Camera space to clip space, left-handed, depth -1..1 from near to far (GL convention).
    glm::mat4 projectionMatrix() const;

private:
    glm::vec2 toNdc(glm::vec2 pixel) const;
    // Half the view's width and height at one unit of depth (perspective) or overall (orthographic).
    glm::vec2 halfExtent() const;

    Rect pixelRect_;
    bool hasPixelRect_ = false;
};
