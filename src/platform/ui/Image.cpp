/*
 * Keeps an image's fill share within 0 to 1.
 */
#include "platform/ui/Image.h"

#include <cmath>

void Image::setFillAmount(float amount) {
    fillAmount_ = std::isnan(amount) ? 0.0f : std::fmin(std::fmax(amount, 0.0f), 1.0f);
}
