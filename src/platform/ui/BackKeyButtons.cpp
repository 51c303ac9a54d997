/*
 * Turns the back key into at most one button click per update.
 */
#include "platform/ui/BackKeyButtons.h"

#include "platform/core/GameObject.h"
#include "platform/input/Input.h"
#include "platform/input/Key.h"
#include "platform/ui/Button.h"
#include "platform/ui/ScreenFader.h"

void BackKeyButtons::update() {
    if (!Input::keyDown(Key::Back)) return;
    // busy() also holds the key while queued steps have not yet darkened the screen.
    if (ScreenFader::instance().busy() || ScreenFader::instance().coverage() > 0.0f) return;
    for (const Ref<Button>& b : buttons) {
        if (b && b->isInteractable()) {
            // Bypasses onPointerUp(), so no button.pressed trace is written.
            b->onClick.invoke();
            return;
        }
    }
}
