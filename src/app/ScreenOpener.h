#pragma once
// ScreenOpener: the app's --open flag. Opens the coin store at once, or shows the promotion banner at
// the first frame the promotion is ready, as a screen control of the play scene would.

#include <string>

#include "platform/core/Component.h"

class ScreenOpener : public Component {
public:
    std::string screen;  // "promo" or "store"
    void update() override;

private:
    bool done_ = false;
};
