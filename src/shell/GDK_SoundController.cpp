#include "shell/GDK_SoundController.h"

#include "platform/core/Engine.h"
#include "state/GameManager.h"

Ref<GDK_SoundController> GDK_SoundController::instance;

GDK_SoundController* GDK_SoundController::Instance() {
    if (!instance) instance = findObjectOfType<GDK_SoundController>(true);
    return instance.get();
}

void GDK_SoundController::awake() {
    // One controller lives for the whole run; a copy in a later scene gives way to it.
    if (instance && instance.get() != this) {
        destroy(gameObject());
        return;
    }
    instance = this;
    keepAcrossLoads(gameObject());
    GameManager::setSFXControllerProbe([] { return GDK_SoundController::Instance() != nullptr; });
}

void GDK_SoundController::onDestroy() {
    if (instance.get() == this) instance.reset();
}

void GDK_SoundController::PlayOneShot(SoundType sound) { played_.push_back(sound); }
