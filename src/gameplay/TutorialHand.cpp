/*
 * Poses the fingertip from elapsed time alone: each update passes the seconds since the object was
 * last enabled to place(), which turns them into a height and a point between `from` and `to`.
 */
#include "gameplay/TutorialHand.h"

#include <algorithm>
#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/Time.h"

void TutorialHand::onEnable() {
    startedAt_ = Time::time();
    place(0.0f);
}

void TutorialHand::update() {
    place(static_cast<float>(Time::time() - startedAt_));
}

void TutorialHand::place(float secondsIn) const {
    if (!finger) return;
    const float stroke = kPressSeconds + kGlideSeconds + kRestSeconds;
    const float t = std::fmod(std::max(secondsIn, 0.0f), stroke);
    float along = 0.0f, height = kHoverMetres;
    if (t < kPressSeconds) {
        // Down onto the pad.
        height = kHoverMetres + (kPressedMetres - kHoverMetres) * (t / kPressSeconds);
    } else if (t < kPressSeconds + kGlideSeconds) {
        // Eased, as a finger starts and ends a drag.
        const float u = (t - kPressSeconds) / kGlideSeconds;
        // Smoothstep, flat at both ends: 0.8 s into a stroke u is 0.25 and along about 0.16,
        // behind a steady glide; at u = 0.5 both agree.
        along = u * u * (3.0f - 2.0f * u);
        height = kPressedMetres;
    } else {
        along = 1.0f;
        height = kPressedMetres;
    }
    glm::vec3 at = glm::mix(from, to, along);
    at.y = height;
    finger->transform().setPosition(at);
}
