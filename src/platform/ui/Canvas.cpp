/*
 * Registers enabled canvases with the UI event system and works out how many screen pixels one
 * canvas unit takes, the scale from which RectTransform starts its layout.
 */
#include "platform/ui/Canvas.h"

#include <cmath>

#include "platform/core/Engine.h"
#include "platform/input/Screen.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiEventSystem.h"

void Canvas::awake() {
    RectTransform::of(gameObject());
}

void Canvas::onEnable() {
    Engine::current().system<UiEventSystem>().addCanvas(*this);
}

void Canvas::onDisable() {
    // Unlike onEnable(), this copes with there being no event system.
    if (auto* ui = Engine::current().findSystem<UiEventSystem>()) ui->removeCanvas(*this);
}

float Canvas::scaleFactor() const {
    if (uiScaleMode == ScaleMode::ConstantPixelSize)
        return constantScaleFactor > 0.0f ? constantScaleFactor : 1.0f;
    if (referenceResolution.x <= 0.0f || referenceResolution.y <= 0.0f) return 1.0f;
    float logWidth = std::log2(static_cast<float>(Screen::width()) / referenceResolution.x);
    float logHeight = std::log2(static_cast<float>(Screen::height()) / referenceResolution.y);
    float m = glm::clamp(matchWidthOrHeight, 0.0f, 1.0f);
    // Blending the logs gives a geometric mean: ratios 2 and 0.5 at m = 0.5 have logs 1 and -1,
    // which blend to 0 and scale 1, where a plain average would give 1.25.
    return std::exp2(logWidth + (logHeight - logWidth) * m);
}

Rect Canvas::pixelRect() const {
    return {0.0f, 0.0f, static_cast<float>(Screen::width()), static_cast<float>(Screen::height())};
}

bool Canvas::isRootCanvas() const {
    for (Transform* t = transform().parent(); t; t = t->parent()) {
        for (auto& c : t->gameObject().components()) {
            auto* canvas = dynamic_cast<Canvas*>(c.get());
            // A disabled outer canvas does not count, so the inner one is then a root.
            if (canvas && !canvas->isDestroyed() && canvas->enabled()) return false;
        }
    }
    return true;
}
