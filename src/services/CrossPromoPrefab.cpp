/*
 * Fills the promotion banner from the pictures, name and link held in the kit settings, and closes
 * it. The empty case takes the same closing path as any other.
 */
#include "services/CrossPromoPrefab.h"

#include "kit/GDK_Settings.h"
#include "platform/core/Engine.h"
#include "platform/core/Random.h"
#include "platform/device/LinkOpener.h"
#include "platform/log/Log.h"
#include "services/CrossPromotionManager.h"

void CrossPromoPrefab::LoadPromo() {
    const int count = GDK_Settings::ReturnPromoImagesCount();
    if (count == 0) {
        // Marked ready with no picture (an offline start whose cache is gone): nothing to show.
        Log::info("<color=green> CrossPromoDebugger: </color>  no promotion picture in memory; no banner");
        HideCrossPromo();
        return;
    }
    // Only the picture is drawn by lot; name and link are the same for each.
    const int index = Random::range(0, count);
    if (BackGround) BackGround->sprite = GDK_Settings::ReturnPromoImages(index);
    if (GameName) GameName->text = GDK_Settings::ReturnGameName();
    storeUrl = GDK_Settings::ReturnStoreLink();
}

void CrossPromoPrefab::OpenLink() {
    LinkOpener::open(storeUrl);
}

void CrossPromoPrefab::HideCrossPromo() {
    // Left at Displaying, the state would make the next ShowPromo log and return.
    if (auto* manager = CrossPromotionManager::Instance()) manager->_promoStates = PromoStates::NotDisplaying;
    destroy(gameObject());
}
