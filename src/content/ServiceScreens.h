#pragma once
// ServiceScreens: the kit's outside-service screens as the play scene holds them: the cross-promotion
// manager with its banner template, and the coin store with its items, panel and purchase dialog.

class GameObject;
class GDK_StoreManager;
class CrossPromotionManager;

class ServiceScreens {
public:
    // Under the play screen's canvas; the banner is made inside it when shown.
    static CrossPromotionManager& buildCrossPromotion(GameObject& canvas);
    // A canvas of its own above the play screen, kept for the run by the store.
    static GDK_StoreManager& buildStore();
};
