/*
 * Turns drags and setter calls into a stored value. They all end in set(), which clamps, rounds if
 * asked, stores, updates the fill and handle, and only then tells the listeners.
 */
#include "platform/ui/Slider.h"

#include <algorithm>
#include <cmath>

#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"

void Slider::set(float v, bool notify) {
    if (std::isnan(v)) return;
    // The bounds may be reversed, and std::clamp needs them in order.
    float lo = std::min(min_, max_), hi = std::max(min_, max_);
    v = std::clamp(v, lo, hi);
    if (wholeNumbers) v = std::round(v);
    // A listener that sets the same value again stops here instead of recursing.
    if (v == value_) return;
    value_ = v;
    showValue();
    if (notify) onValueChanged.invoke(value_);
}

void Slider::showValue() {
    float n = normalizedValue();
    if (fillImage) fillImage->setFillAmount(n);
    if (handleRect) {
        handleRect->anchorMin.x = n;
        handleRect->anchorMax.x = n;
    }
}

void Slider::setMinValue(float v) {
    if (std::isnan(v)) return;
    min_ = v;
    set(value_, true);
}

void Slider::setMaxValue(float v) {
    if (std::isnan(v)) return;
    max_ = v;
    set(value_, true);
}

float Slider::normalizedValue() const {
    // Equal bounds would divide by zero below.
    if (max_ == min_) return 0.0f;
    return std::clamp((value_ - min_) / (max_ - min_), 0.0f, 1.0f);
}

void Slider::setNormalizedValue(float n) {
    if (std::isnan(n)) return;
    // Reversed bounds work too: min 10, max 0 and n 0.25 give 7.5.
    setValue(min_ + (max_ - min_) * std::clamp(n, 0.0f, 1.0f));
}

void Slider::dragTo(glm::vec2 pixel) {
    if (!isInteractable()) return;
    auto* rt = getComponent<RectTransform>();
    if (!rt) return;
    Rect r = rt->screenRect();
    if (r.width <= 0.0f) return;
    // On a track starting at 100 and 200 wide, a pixel at 150 gives 0.25; pixels beyond the ends
    // are clamped to them.
    setNormalizedValue((pixel.x - r.x) / r.width);
}
