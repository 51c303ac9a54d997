/*
 * Turns a release over a still interactable button into a trace event, then a click.
 */
#include "platform/ui/Button.h"

#include "platform/log/Trace.h"
void Button::onPointerUp(glm::vec2 /*pixel*/, bool releasedOverThis) {
    if (!releasedOverThis || !isInteractable()) return;
    Trace::event("button.pressed", {{"button", gameObject().name}});
    onClick.invoke();
}
