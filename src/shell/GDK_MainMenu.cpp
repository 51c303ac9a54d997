#include "shell/GDK_MainMenu.h"

#include "platform/core/Engine.h"
#include "platform/core/SceneInstance.h"
#include "rewards/carTypeSelection.h"
#include "rewards/gameHander.h"
#include "shell/GDK_SoundController.h"
#include "state/GameManager.h"

GDK_MainMenu* GDK_MainMenu::Instance() {
    return sceneInstance<GDK_MainMenu>(true);
}

void GDK_MainMenu::awake() {
    GameManager::Instance().InitializeGame();
}

void GDK_MainMenu::start() {
    if (GameManager::Instance().IsSFXControllerAvailable()) {
        GDK_SoundController::Instance()->PlayMusicLoop(SoundType::MenuMusic);
    }
    // Until the menu panels exist, play starts at once, as it does when the player goes on from a level.
    if (auto* flow = gameHander::Instance()) flow->GameStart = true;
}

// Vehicle selection and its error message.

namespace {
void clickSound() {
    if (GameManager::Instance().IsSFXControllerAvailable()) {
        GDK_SoundController::Instance()->PlaySingleSFX(SoundType::ButtonPressed);
    }
}
}  // namespace

void GDK_MainMenu::OpenCarSelection() {
    clickSound();
    if (carSelection) carSelection->setActive(true);
}

void GDK_MainMenu::CloseCarSelection() {
    clickSound();
    if (carSelection) carSelection->setActive(false);
    // Every vehicle of the level carries the component, the level's counted ones and its helpers alike.
    for (carTypeSelection* look : findObjectsOfType<carTypeSelection>(true)) look->carSelectionUpdate();
}

void GDK_MainMenu::OpenErrorMessage() {
    if (ErrorMessage) ErrorMessage->setActive(true);
}
