/*
 * Asks the ad façade for the switched-on banners at each enable, and on destruction hides them
 * only if an earlier enable reached the façade with a switch on.
 */
#include "services/NewBannerHandler.h"

#include "services/admanager.h"

void NewBannerHandler::onEnable() {
    admanager* facade = admanager::instance();
    if (!facade) return;
    if (bannerTopRight) facade->showbannerTopRight();
    if (bannerBottomLeft) facade->showbannerbottomLeft();
    asked_ = asked_ || bannerTopRight || bannerBottomLeft;
}

void NewBannerHandler::onDestroy() {
    admanager* facade = admanager::instance();
    if (!asked_ || !facade) return;
    if (bannerTopRight) facade->hideTopRightBanner();
    if (bannerBottomLeft) facade->hideBottomLeftBanner();
}
