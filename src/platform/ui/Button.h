#pragma once
// Button: calls its click listeners, in the order they were added, when a press that began on
// it is released over it while it is interactable.

#include "platform/ui/Selectable.h"
#include "platform/ui/UiEvent.h"

class Button : public Selectable {
public:
    UiEvent<> onClick;

protected:
    void onPointerUp(glm::vec2 pixel, bool releasedOverThis) override;
};
