#pragma once
// Image: a sprite drawn over its rectangle, tinted by its colour. A filled image shows only the
// fillAmount share of the sprite (progress bars, timers).

#include <string>

#include "platform/ui/Graphic.h"

class Image : public Graphic {
public:
    enum class Type { Simple, Sliced, Tiled, Filled };
    enum class FillMethod { Horizontal, Vertical, Radial90, Radial180, Radial360 };

    std::string sprite;  // name of the sprite in the game's resources; empty draws a plain rectangle
    Type imageType = Type::Simple;
    FillMethod fillMethod = FillMethod::Radial360;
    int fillOrigin = 0;  // which edge or corner the fill starts from, as the method counts them
    bool fillClockwise = true;
    bool preserveAspect = false;

    float fillAmount() const { return fillAmount_; }
    // Clamped to 0..1; a value that is not a number reads as 0.
    void setFillAmount(float amount);

private:
    float fillAmount_ = 1.0f;
};
