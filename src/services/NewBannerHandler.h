#pragma once
// NewBannerHandler: put on a screen that wants the top-right banner; each time the screen becomes
// active it asks the ad façade for it. The banner stays when the screen goes.

#include "platform/core/Component.h"

class NewBannerHandler : public Component {
public:
    bool bannerTopRight = false;

    void onEnable() override;
};
