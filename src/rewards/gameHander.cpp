#include "rewards/gameHander.h"

#include <algorithm>

#include "platform/core/Engine.h"
#include "platform/core/SceneInstance.h"
#include "platform/core/SceneManager.h"
#include "shell/GDK_SoundController.h"
#include "state/GameManager.h"
#include "state/SaveData.h"
#include "state/SaveLoadManager.h"

gameHander* gameHander::Instance() {
    return sceneInstance<gameHander>(true);
}

Ref<gameHander>& gameHander::instance() {
    return sceneInstanceRef<gameHander>();
}

void gameHander::start() {
    SaveData& save = *SaveData::Instance;
    if (save.userKeys >= kMaxKeys && NewEnvironmentGiftScreen) NewEnvironmentGiftScreen->setActive(true);
    if (PercentageofCar) PercentageofCar->setFillAmount(save.userCarPercentage);
    if (CurrentLevel) CurrentLevel->text = std::to_string(save.LevelUnlocked + 1);
    if (TotalCoins) TotalCoins->text = std::to_string(save.UserCoins);
    updatekeysinShowRoom();
}

void gameHander::UpdateCoins() {
    instantiateForSeconds(CoinCollectSound, kPickupSoundSeconds);
    ++TotalcoinsCollected;
}

void gameHander::UpdateKeys() {
    instantiateForSeconds(CoinCollectSound, kPickupSoundSeconds);
    ++totalkeyscollected;
    SaveData& save = *SaveData::Instance;
    save.userKeys = std::min(save.userKeys + 1, kMaxKeys);
    SaveLoadManager::SaveGame();
    updatekeysinShowRoom();
}

void gameHander::callbackkeys() {
    SaveData& save = *SaveData::Instance;
    save.userKeys = std::max(save.userKeys - totalkeyscollected, 0);
    totalkeyscollected = 0;
    SaveLoadManager::SaveGame();
    updatekeysinShowRoom();
}

void gameHander::updatekeysinShowRoom() {
    int held = SaveData::Instance->userKeys;
    for (std::size_t i = 0; i < Keys.size(); ++i) {
        if (Keys[i]) Keys[i]->sprite = static_cast<int>(i) < held ? yellowkey : whitekey;
    }
}

void gameHander::ButtonPressed() {
    if (GameManager::Instance().IsSFXControllerAvailable()) {
        GDK_SoundController::Instance()->PlaySingleSFX(SoundType::ButtonPressed);
    }
}

void gameHander::GameCompleted() {
    // Two last arrivals close together can each finish the level; it is won, credited and left once.
    if (completed_++ > 0) return;
    SaveData& save = *SaveData::Instance;
    save.UserCoins += TotalcoinsCollected;
    ++save.LevelUnlocked;
    SaveLoadManager::SaveGame();
    GameManager::Instance().ContinuesGame = true;
    SceneManager::instance().loadScene("Level1");
}
