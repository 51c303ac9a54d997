#pragma once
// Slider: a value between minValue and maxValue, set by pressing and dragging across its
// rectangle from left (minValue) to right (maxValue). Listeners hear only real changes.

#include "platform/core/Ref.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/UiEvent.h"

class Image;
class RectTransform;

class Slider : public Selectable {
public:
    UiEvent<float> onValueChanged;
    // Values are rounded to whole numbers.
    bool wholeNumbers = false;
    // What shows the value, when set: a filled image's amount and a handle anchored along the track.
    Ref<Image> fillImage;
    Ref<RectTransform> handleRect;
    // Puts the value on the fill and the handle (each change does it too).
    void showValue();

    float value() const { return value_; }
    // Clamped to [minValue, maxValue]; the listeners run when the stored value changes.
    void setValue(float v) { set(v, true); }
    void setValueWithoutNotify(float v) { set(v, false); }
    float minValue() const { return min_; }
    float maxValue() const { return max_; }
    // Changing a bound pulls the value inside it and tells the listeners if it moved.
    void setMinValue(float v);
    void setMaxValue(float v);
    // 0 at minValue, 1 at maxValue.
    float normalizedValue() const;
    void setNormalizedValue(float n);

protected:
    bool onPointerDown(glm::vec2 pixel) override {
        dragTo(pixel);
        return true;
    }
    void onDrag(glm::vec2 pixel) override { dragTo(pixel); }

private:
    void set(float v, bool notify);
    void dragTo(glm::vec2 pixel);

    float value_ = 0.0f;
    float min_ = 0.0f;
    float max_ = 1.0f;
};
