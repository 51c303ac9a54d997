#pragma once
// settingscript: the sound and vibration switches of the settings panel. Each is a button whose picture
// shows the stored state, read again each time the panel opens; the sound switch mutes the effects at
// once or gives them back the chosen volume. A change is saved at once, so a switch set just before the
// game closes keeps its state.

#include <string>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/ui/Button.h"

class settingscript : public Component {
public:
    Ref<Button> Sound;
    Ref<Button> vibration;
    std::string soundOn;
    std::string soundOff;
    std::string vibrationOn;
    std::string vibrationOff;

    void start() override;
    void onEnable() override;

    void updateSoundVibrateStatus();
    void SoundOnOff();
    void VibrationOnOff();
    void ButtonPressed();
};
