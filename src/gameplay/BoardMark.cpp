#include "gameplay/BoardMark.h"

#include <algorithm>
#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/render/Camera.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiMotion.h"

namespace {
// As the engine's own clock comparisons: a sum of frame steps may land a hair under the time it meant.
constexpr double kClockSlack = 1e-7;
// The ring's size over one pulse, as a share of its size as made.
constexpr float kRingSmallest = 0.7f;
constexpr float kRingLargest = 1.35f;
}  // namespace

std::string_view nameOf(BoardMarkKind kind) {
    switch (kind) {
        case BoardMarkKind::Sand:
            return "sand";
        case BoardMarkKind::WrongSpot:
            return "wrongSpot";
        case BoardMarkKind::StoppedShort:
            return "stoppedShort";
        case BoardMarkKind::Crash:
            return "crash";
        case BoardMarkKind::Hurdle:
            return "hurdle";
        case BoardMarkKind::TeachSand:
            return "teachSand";
        case BoardMarkKind::TeachCrossing:
            return "teachCrossing";
    }
    return "unknown";
}

void BoardMark::show(BoardMarkKind kind, std::string_view headlineText, std::string_view adviceText,
                     const glm::vec3& where, float seconds, const glm::vec4& colour) {
    kind_ = kind;
    where_ = where;
    colour_ = colour;
    shownAt_ = Time::time();
    hidesAt_ = seconds > 0.0f ? shownAt_ + seconds : 0.0;
    if (headline) headline->text.assign(headlineText);
    if (advice) advice->text.assign(adviceText);
    gameObject().setActive(true);
    if (ring) {
        ring->transform().setPosition(where);
        ring->setActive(true);
    }
    // Placed now: the event may come after this frame's own placing has run.
    place();
    animate();
}

void BoardMark::hide() {
    gameObject().setActive(false);
    if (ring) ring->setActive(false);
}

void BoardMark::lateUpdate() {
    if (hidesAt_ > 0.0 && hidesAt_ <= Time::time() + kClockSlack) {
        hide();
        return;
    }
    place();
    animate();
}

void BoardMark::place() {
    Camera* cam = Camera::main();
    auto* rect = gameObject().getComponent<RectTransform>();
    Canvas* canvas = rect ? rect->rootCanvas() : nullptr;
    if (!cam || !canvas) return;
    const float scale = canvas->scaleFactor();
    if (scale <= 0.0f) return;
    const Rect screen = canvas->pixelRect();
    const glm::vec2 units = screen.size() / scale;
    const glm::vec3 pixel = cam->worldToScreenPoint(where_);
    const glm::vec2 spot = (glm::vec2(pixel) - screen.min()) / scale;
    // Inside the band the controls leave free; on a screen too short for it, in its middle.
    const glm::vec2 half = kBadgeSize * 0.5f;
    const float low = kBottomControls + half.y, high = units.y - kTopControls - half.y;
    // Above the place, lowered as far as the top controls ask while it still clears the place; else
    // below it.
    glm::vec2 at = spot + glm::vec2(0.0f, kBadgeLift);
    if (at.y > high) at.y = high - half.y >= spot.y + kClearOfPlace ? high : spot.y - kBadgeLift;
    at.y = low <= high ? std::clamp(at.y, low, high) : units.y * 0.5f;
    const float left = kSideMargin + half.x, right = units.x - kSideMargin - half.x;
    at.x = left <= right ? std::clamp(at.x, left, right) : units.x * 0.5f;
    rect->anchorMin = rect->anchorMax = glm::vec2(0.0f);
    rect->pivot = glm::vec2(0.5f);
    rect->sizeDelta = kBadgeSize;
    rect->anchoredPosition = at;
}

void BoardMark::animate() {
    const double now = Time::time();
    const float age = static_cast<float>(now - shownAt_);
    float alpha = std::min(1.0f, age / kFadeInSeconds);
    if (hidesAt_ > 0.0) alpha = std::min(alpha, static_cast<float>(hidesAt_ - now) / kFadeOutSeconds);
    alpha = std::clamp(alpha, 0.0f, 1.0f);
    if (face) face->color = {colour_.r, colour_.g, colour_.b, colour_.a * alpha};
    for (Text* t : {headline.get(), advice.get()}) {
        if (!t) continue;
        t->color.a = alpha;
        t->outlineColor.a = 0.85f * alpha;
    }
    if (!ring) return;
    // Grows and fades over each pulse, as a ripple on the ground; with reduced motion it keeps still.
    const float phase = UiMotion::reduced() ? 0.5f : std::fmod(age, kPulseSeconds) / kPulseSeconds;
    const float size = kRingSmallest + (kRingLargest - kRingSmallest) * phase;
    ring->transform().setLocalScale({size, 1.0f, size});
    if (auto* look = ring->getComponent<MeshRenderer>()) {
        look->color = {colour_.r, colour_.g, colour_.b, 0.85f * alpha * (1.0f - 0.7f * phase)};
    }
}
