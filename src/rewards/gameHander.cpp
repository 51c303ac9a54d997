#include "rewards/gameHander.h"

#include <algorithm>
#include <limits>

#include "platform/core/Engine.h"
#include "platform/core/SceneInstance.h"
#include "platform/core/SceneManager.h"
#include "shell/GDK_SoundController.h"
#include "state/GameManager.h"
#include "state/SaveData.h"
#include "state/SaveLoadManager.h"

namespace {

// held + amount, or the 32-bit limit it would pass.
int creditedUpToTheLimit(int held, int amount) {
    int sum = 0;
    if (!__builtin_add_overflow(held, amount, &sum)) return sum;
    return amount > 0 ? std::numeric_limits<int>::max() : std::numeric_limits<int>::min();
}

}  // namespace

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
    save.userKeys = std::min(save.userKeys, kMaxKeys - 1) + 1;
    SaveLoadManager::SaveGame();
    updatekeysinShowRoom();
}

void gameHander::callbackkeys() {
    SaveData& save = *SaveData::Instance;
    // A verified save may hold any 32-bit count: go down to zero without passing below the smallest.
    save.userKeys = std::max(save.userKeys, 0) - std::min(std::max(save.userKeys, 0), totalkeyscollected);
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
    // A verified save may hold coins or a level index near the 32-bit limit: stop there, not past it.
    save.UserCoins = creditedUpToTheLimit(save.UserCoins, TotalcoinsCollected);
    save.LevelUnlocked = creditedUpToTheLimit(save.LevelUnlocked, 1);
    SaveLoadManager::SaveGame();
    GameManager::Instance().ContinuesGame = true;
    SceneManager::instance().loadScene("Level1");
}
