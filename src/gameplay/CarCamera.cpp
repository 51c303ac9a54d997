/*
 * Splits the chase between two callbacks. The physics step blends the body's velocity into a
 * smoothed ground velocity, and lateUpdate() turns that into a direction and places the camera on
 * its far side. The direction comes from the smoothed velocity, but view width and distance come
 * from the body's speed at that moment. A target without a Rigidbody counts as standing still.
 */
#include "gameplay/CarCamera.h"

#include <glm/glm.hpp>

#include "platform/core/GameObject.h"
#include "platform/core/MathUtil.h"
#include "platform/core/Time.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Camera.h"

void CarCamera::start() {
    // Worked out once, so a later change of ignoreLayers does not reach the cast.
    raycastLayers = ~ignoreLayers;
}

Rigidbody* CarCamera::targetBody() const {
    return target ? target->transform().root().gameObject().getComponent<Rigidbody>() : nullptr;
}

void CarCamera::fixedUpdate() {
    if (!target) return;
    const Rigidbody* body = targetBody();
    const glm::vec3 bodyVelocity = body ? body->velocity() : glm::vec3(0.0f);
    currentVelocity =
        glm::mix(prevVelocity, bodyVelocity, MathUtil::clamp01(velocityDamping * Time::deltaTime()));
    currentVelocity.y = 0.0f;
    // Kept apart because lateUpdate() shortens currentVelocity to unit length, while the next
    // blend must start from the real speed.
    prevVelocity = currentVelocity;
}

void CarCamera::lateUpdate() {
    if (!target) return;
    const Rigidbody* body = targetBody();
    const float speed = body ? glm::length(body->velocity()) : 0.0f;
    const float s = MathUtil::clamp01(speed / kFullSpeed);
    if (auto* camera = getComponent<Camera>()) {
        camera->fieldOfView = kSlowFieldOfView + (kFastFieldOfView - kSlowFieldOfView) * s;
    }
    // At 35 m/s s is 0.5, which gives a field of view of 63.5 and a distance of 7.
    const float d = kSlowDistance + (kFastDistance - kSlowDistance) * s;

    // A vector too short to have a direction becomes zero, and the camera then sits at the look point.
    const float length = glm::length(currentVelocity);
    currentVelocity = length > 1e-5f ? currentVelocity / length : glm::vec3(0.0f);

    const glm::vec3 origin = target->transform().position() + MathUtil::kUp * height;
    glm::vec3 wanted = origin - currentVelocity * d;
    wanted.y = origin.y;

    const glm::vec3 towards = wanted - origin;
    // Cleared first, so that a frame without a hit does not keep the last frame's result.
    hit = RaycastHit{};
    if (glm::length(towards) > 1e-5f) {
        if (auto cast = Physics::raycast(Ray(origin, towards), d, raycastLayers)) {
            hit = *cast;
            wanted = cast->point;
        }
    }
    transform().setPosition(wanted);
    transform().lookAt(origin);
}
