#pragma once
// AdBannerCard: a stand-in network's banner on the screen: a labelled test card of the banner's size
// at its corner or box position, above the game and below a full-screen ad. Kept across scene loads;
// the banner's owner removes it.

#include <string>

#include "platform/ads/AdmobSdk.h"
#include "platform/core/Component.h"

class AdBannerCard : public Component {
public:
    static AdBannerCard& open(const std::string& label, AdSize size, AdPosition position);

    void place(AdPosition position);
    void setVisible(bool visible);
    bool visible() const;
    AdPosition position() const { return position_; }

    // Canvas units of the 1080-wide reference screen per density-independent pixel of a phone.
    static constexpr float kUnitsPerDp = 2.625f;
    static constexpr int kSortingOrder = 900;

private:
    AdPosition position_ = AdPosition::Bottom;
};
