#include "platform/ui/Button.h"

void Button::onPointerUp(glm::vec2 /*pixel*/, bool releasedOverThis) {
    if (releasedOverThis && isInteractable()) onClick.invoke();
}
