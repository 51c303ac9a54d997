#pragma once
// BackKeyButtons: the back key (Escape on a desktop) presses a screen's Back button. It clicks the first
// of its buttons that a finger could press now (active, interactable), so one list serves a screen with
// panels over it: the topmost panel's close button first, the screen's own Back last. While the screen
// fader works the key does nothing, as the fader's curtain takes every press then.

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

class Button;

class BackKeyButtons : public Component {
public:
    std::vector<Ref<Button>> buttons;  // first match wins

    void update() override;
};
