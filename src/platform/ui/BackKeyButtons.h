#pragma once
// BackKeyButtons: the back key (Escape on a desktop) presses a screen's Back button. It clicks the first
// of its buttons that a finger could press now (active, interactable), so one list serves a screen with
// panels over it: the topmost panel's close button first, the screen's own Back last. While the screen
// fader works, or a full-screen ad of the device is up, the key does nothing: they take every press then.
// A screen with panels that come and go (made from a template, kept from an earlier scene) lists them by
// object name in `panels`, topmost first, looked at before `buttons`: the first one shown takes the key.
// It presses that panel's close button; while the panel has its close button hidden or held (its own
// show under way) the key does nothing; a panel that Back must not close (a question to answer, a screen
// whose buttons each move on) has no close button and hands the key to `otherwise`, as does a screen on
// which nothing is open.

#include <functional>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

class Button;

class BackKeyButtons : public Component {
public:
    struct Panel {
        std::string panel;  // the object that is shown while the panel is open
        std::string close;  // its close button, an object under it; empty: Back does not close it
    };

    std::vector<Panel> panels;         // first shown wins
    std::vector<Ref<Button>> buttons;  // first match wins
    std::function<void()> otherwise;   // when nothing above took the key

    void update() override;

    // What one press of the key does now, as update() does it when the key goes down.
    void press();

private:
    // A device canvas (an ad over the game) takes the presses at the middle of the screen.
    static bool underDeviceOverlay();
};
