/*
 * Grants both consents through the active ad service; without a service the panel still closes,
 * but no consent is recorded.
 */
#include "services/GDK_PrivacyUpdater.h"

#include "platform/core/GameObject.h"
#include "platform/device/LinkOpener.h"
#include "services/AdmobAds.h"

void GDK_PrivacyUpdater::UpdateConsent() {
    gameObject().setActive(false);
    if (auto* ads = AdmobAds::instance()) {
        ads->SetUserConsent(true);
        ads->SetCCPAConsent(true);
    }
    gameObject().setActive(false);
}

void GDK_PrivacyUpdater::OpenPrivacyUrl() {
    LinkOpener::open(privacyPolicyUrl);
}
