/*
 * Works out from the current flags, canvas groups and press state whether a control can be used
 * and which tint it shows.
 */
#include "platform/ui/Selectable.h"

#include "platform/core/GameObject.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/RectTransform.h"

void Selectable::awake() {
    RectTransform::of(gameObject());
    if (!targetGraphic) targetGraphic = getComponent<Graphic>();
}

void Selectable::onDisable() {
    // Forgets a held press, so a control enabled again does not come back looking pressed.
    pointerDown_ = false;
    pointerInside_ = false;
}

bool Selectable::isInteractable() const {
    return interactable && isActiveAndEnabled() && CanvasGroup::interactableAt(gameObject());
}

glm::vec4 Selectable::currentTint() const {
    if (transition == Transition::None) return glm::vec4(1.0f);
    // Tested before the press, so a control locked while held shows as disabled.
    if (!isInteractable()) return disabledColor;
    if (isPressed()) return pressedColor;
    return normalColor;
}
