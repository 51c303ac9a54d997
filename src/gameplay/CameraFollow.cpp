/*
 * Covers a share of the remaining gap at each physics step, so the camera slows as it nears the
 * goal.
 */
#include "gameplay/CameraFollow.h"

#include <glm/glm.hpp>

#include "platform/core/GameObject.h"
#include "platform/core/MathUtil.h"
#include "platform/core/Time.h"

void CameraFollow::start() {
    Self = &transform();
}

void CameraFollow::fixedUpdate() {
    if (!Target || !Self) return;
    const glm::vec3 goal = Target->transform().position() - targetOffset;
    // At 10 per second and a 0.02 s step the share is 0.2; the clamp keeps a long step from
    // overshooting.
    const float share = MathUtil::clamp01(Time::deltaTime() * SmoothDamp);
    Self->setPosition(glm::mix(Self->position(), goal, share));
}
