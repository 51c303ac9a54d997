/*
 * Asks the ad façade for the top-right banner when enabled, if switched on.
 */
#include "services/NewBannerHandler.h"

#include "services/admanager.h"

void NewBannerHandler::onEnable() {
    if (!bannerTopRight) return;
    if (auto* facade = admanager::instance()) facade->showbannerTopRight();
}
