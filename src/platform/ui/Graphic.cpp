/*
 * Finds a graphic's rectangle, canvas and final alpha by asking RectTransform and CanvasGroup
 * afresh on each call; nothing is cached here.
 */
#include "platform/ui/Graphic.h"

#include "platform/core/GameObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/RectTransform.h"

void Graphic::awake() {
    RectTransform::of(gameObject());
}

RectTransform* Graphic::rectTransform() const {
    return getComponent<RectTransform>();
}

Canvas* Graphic::canvas() const {
    auto* rt = rectTransform();
    // Without its own RectTransform the graphic reports no canvas, even if an ancestor has one.
    return rt ? rt->rootCanvas() : nullptr;
}

float Graphic::effectiveAlpha() const {
    return color.a * CanvasGroup::alphaAt(gameObject());
}

bool Graphic::containsScreenPoint(glm::vec2 pixel) const {
    auto* rt = rectTransform();
    return rt && rt->containsScreenPoint(pixel);
}
