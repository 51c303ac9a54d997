#pragma once
// GDK_PrivacyUpdater: the consent panel's buttons. Accepting records both consents through the ad
// service and closes the panel; the policy button opens the privacy-policy page.

#include <string>

#include "platform/core/Component.h"

class GDK_PrivacyUpdater : public Component {
public:
    // A setting of the build, apart from the kit settings' privacy link.
    std::string privacyPolicyUrl = "https://waymark.example/privacy";

    void UpdateConsent();
    void OpenPrivacyUrl();
};
