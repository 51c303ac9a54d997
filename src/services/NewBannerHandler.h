#pragma once
// NewBannerHandler: put on a screen that wants a banner; each time the screen becomes active it asks the
// ad façade for the banners of its switches (the top-right one is shown again, a bottom-left one is
// requested anew). The banners stay when the screen is hidden, and go with the screen's scene: a banner
// asked for by a screen must not stay over the controls of the screens that follow it.

#include "platform/core/Component.h"

class NewBannerHandler : public Component {
public:
    bool bannerTopRight = false;
    bool bannerBottomLeft = false;

    void onEnable() override;
    void onDestroy() override;

private:
    bool asked_ = false;
};
