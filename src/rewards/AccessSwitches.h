#pragma once
// AccessSwitches: the large-text and reduced-motion switches of the settings panel, beside the sound and
// vibration ones and in their manner: a button whose picture shows the state, read again each time the
// panel opens, and a change kept at once (AccessPrefs). Reduced motion is seen at once; large text needs
// screens built anew, so it shows from the next level, replay or return home (a notice says so): the
// play scene is never rebuilt under a level being played, which would throw its routes away.

#include <string>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/ui/Button.h"

class AccessSwitches : public Component {
public:
    Ref<Button> largeText;
    Ref<Button> reducedMotion;
    std::string largeTextOn, largeTextOff;
    std::string reducedMotionOn, reducedMotionOff;

    static constexpr const char* kLargeTextNotice = "message.large_text_next";
    static constexpr const char* kPlainTextNotice = "message.plain_text_next";

    void start() override;
    void onEnable() override;

    void showStates();
    void LargeTextOnOff();
    void ReducedMotionOnOff();
};
