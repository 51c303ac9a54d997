/*
 * Retries on every update until the named screen's manager can take the request, then sets done_
 * so the request is made once. Any other name leaves it waiting without effect.
 */
#include "app/ScreenOpener.h"

#include "services/CrossPromotionManager.h"
#include "services/GDK_StoreManager.h"

void ScreenOpener::update() {
    if (done_) return;
    if (screen == "store") {
        if (auto* store = GDK_StoreManager::Instance()) {
            store->OpenStore(false);
            done_ = true;
        }
    } else if (screen == "promo") {
        auto* manager = CrossPromotionManager::Instance();
        // Asking before it is ready would only start another download.
        if (manager && manager->isCrossPromoLoaded) {
            manager->ShowPromo();
            done_ = true;
        }
    }
}
