#pragma once
// CrossPromoPrefab: the root of the promotion banner: fills in a picture, the promoted game's name and
// its store link, opens the link and closes the banner.

#include <string>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

class CrossPromoPrefab : public Component {
public:
    Ref<Text> GameName;
    Ref<Image> BackGround;
    std::string storeUrl;

    // A picture drawn at random from those in memory. With none there is nothing to promote: the banner
    // closes itself.
    void LoadPromo();
    // Through the safe link opener, which takes https links only.
    void OpenLink();
    void HideCrossPromo();
};
