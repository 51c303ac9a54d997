/*
 * Maps between screen pixels and the world, and picks which cameras count. The pixel maps share
 * two steps: toNdc turns a pixel into -1..1 across the viewport, and halfExtent gives the view's
 * half size that scales it; worldToScreenPoint runs the same steps backwards. The screen functions
 * and projectionMatrix all take their shape from pixelRect, so a new viewport changes picking and
 * drawing together.
 */
#include "platform/render/Camera.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/Engine.h"
#include "platform/core/RunContext.h"
#include "platform/input/Screen.h"

namespace {
// The run's main camera as last found.
struct MainCamera {
    Ref<Camera> cached;
};

bool qualifiesAsMain(const Camera* c) {
    return c && c->isActiveAndEnabled() && c->gameObject().compareTag(Camera::kMainCameraTag);
}
}  // namespace

Camera* Camera::main() {
    Ref<Camera>& cachedMain = RunContext::current().get<MainCamera>().cached;
    Camera* cached = cachedMain.get();
    // The cached camera is tested again on each call, so disabling or retagging it takes effect at
    // the next call without any notification.
    if (qualifiesAsMain(cached)) return cached;
    cachedMain.reset();
    for (auto& o : Engine::current().objects()) {
        if (!o || o->isDestroyed() || !o->activeInHierarchy() || !o->compareTag(kMainCameraTag)) continue;
        for (auto& c : o->components()) {
            auto* cam = dynamic_cast<Camera*>(c.get());
            if (qualifiesAsMain(cam)) {
                cachedMain = cam;
                return cam;
            }
        }
    }
    return nullptr;
}

std::vector<Camera*> Camera::allCameras() {
    std::vector<Camera*> out;
    for (Camera* c : findObjectsOfType<Camera>()) {
        if (c->enabled()) out.push_back(c);
    }
    std::stable_sort(out.begin(), out.end(),
                     [](const Camera* a, const Camera* b) { return a->depth < b->depth; });
    return out;
}

Rect Camera::pixelRect() const {
    if (hasPixelRect_) return pixelRect_;
    return {0.0f, 0.0f, static_cast<float>(Screen::width()), static_cast<float>(Screen::height())};
}

void Camera::setPixelRect(const Rect& pixels) {
    pixelRect_ = pixels;
    hasPixelRect_ = true;
}

float Camera::aspect() const {
    Rect r = pixelRect();
    return r.height > 0.0f ? r.width / r.height : 1.0f;
}

glm::vec2 Camera::toNdc(glm::vec2 pixel) const {
    Rect r = pixelRect();
    // The floor on the size keeps a viewport with no width or height from dividing by zero. With a
    // viewport 800 wide starting at 0, pixel 600 gives 600 / 800 * 2 - 1 = 0.5.
    glm::vec2 size = glm::max(r.size(), glm::vec2(1e-6f));
    return (pixel - r.min()) / size * 2.0f - 1.0f;
}

glm::vec2 Camera::halfExtent() const {
    // The perspective half height is the tangent of half the angle, so it is per unit of depth: at
    // 60 degrees tan(30) is about 0.577.
    float halfHeight = orthographic ? orthographicSize : std::tan(glm::radians(fieldOfView) * 0.5f);
    return {halfHeight * aspect(), halfHeight};
}

Ray Camera::screenPointToRay(glm::vec2 pixel) const {
    glm::vec2 ndc = toNdc(pixel);
    glm::vec2 half = halfExtent();
    const Transform& t = transform();
    glm::quat q = t.rotation();
    if (orthographic) {
        glm::vec3 local(ndc.x * half.x, ndc.y * half.y, nearClipPlane);
        return Ray(t.position() + q * local, q * glm::vec3(0.0f, 0.0f, 1.0f));
    }
    glm::vec3 dir(ndc.x * half.x, ndc.y * half.y, 1.0f);
    // dir has z = 1, so multiplying it by nearClipPlane puts the origin exactly on the near plane.
    return Ray(t.position() + q * (dir * nearClipPlane), q * dir);
}

glm::vec3 Camera::worldToScreenPoint(const glm::vec3& world) const {
    const Transform& t = transform();
    glm::vec3 c = glm::inverse(t.rotation()) * (world - t.position());
    glm::vec2 half = halfExtent();
    glm::vec2 ndc;
    if (orthographic) {
        ndc = glm::vec2(c.x, c.y) / half;
    } else {
        // A point in the camera's own plane has no screen position; keep the numbers finite.
        float z = std::abs(c.z) < 1e-6f ? std::copysign(1e-6f, c.z) : c.z;
        // Dividing by depth undoes the spread that halfExtent measures at depth 1; a negative z
        // mirrors the point, so callers need the returned z to tell.
        ndc = glm::vec2(c.x, c.y) / (half * z);
    }
    Rect r = pixelRect();
    glm::vec2 pixel = r.min() + (ndc + 1.0f) * 0.5f * r.size();
    return {pixel.x, pixel.y, c.z};
}

glm::vec3 Camera::screenToWorldPoint(const glm::vec3& pixelAndDepth) const {
    glm::vec2 ndc = toNdc(glm::vec2(pixelAndDepth));
    glm::vec2 half = halfExtent();
    float depthAlong = pixelAndDepth.z;
    glm::vec2 xy = orthographic ? ndc * half : ndc * half * depthAlong;
    const Transform& t = transform();
    return t.position() + t.rotation() * glm::vec3(xy, depthAlong);
}

glm::mat4 Camera::viewMatrix() const {
    const Transform& t = transform();
    // The translation applies first, then the inverse rotation; the object's scale plays no part.
    return glm::mat4_cast(glm::inverse(t.rotation())) * glm::translate(glm::mat4(1.0f), -t.position());
}

glm::mat4 Camera::projectionMatrix() const {
    if (orthographic) {
        glm::vec2 half = halfExtent();
        return glm::orthoLH_NO(-half.x, half.x, -half.y, half.y, nearClipPlane, farClipPlane);
    }
    return glm::perspectiveLH_NO(glm::radians(fieldOfView), aspect(), nearClipPlane, farClipPlane);
}
