#include "platform/ui/StateLook.h"

#include <algorithm>

#include "platform/core/GameObject.h"
#include "platform/ui/Animator.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/UiMotion.h"

void StateLook::lateUpdate() {
    auto* animator = getComponent<Animator>();
    if (!animator || !animator->isInState(state)) {
        apply(1.0f, 1.0f);
        return;
    }
    const float t = std::clamp(animator->normalizedTime(), 0.0f, 1.0f);
    // Eased out: quick at first, settling at the end.
    const float e = 1.0f - (1.0f - t) * (1.0f - t);
    // Reduced motion: the panel only fades, over the same time.
    const float scale = UiMotion::reduced() ? 1.0f : fromScale + (toScale - fromScale) * e;
    apply(scale, fromAlpha + (toAlpha - fromAlpha) * e);
}

void StateLook::onDisable() {
    // A panel shown again starts from its plain look.
    apply(1.0f, 1.0f);
}

void StateLook::apply(float scale, float alpha) {
    transform().setLocalScale(glm::vec3(scale));
    if (auto* group = getComponent<CanvasGroup>()) group->alpha = alpha;
}
