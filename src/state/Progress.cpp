#include "state/Progress.h"

#include <algorithm>
#include <cstddef>
#include <memory>
#include <utility>

#include "platform/core/RunContext.h"
#include "state/SaveLoadManager.h"

namespace {

struct ProgressListeners {
    struct Entry {
        Ref<Component> owner;
        Progress::Listener listener;
    };
    std::vector<Entry> entries;
};

}  // namespace

SaveData& Progress::writable() {
    if (!SaveData::Instance) SaveData::Instance = std::make_shared<SaveData>();
    return *SaveData::Instance;
}

const SaveData& Progress::record() {
    return writable();
}

void Progress::follow(Component& owner, Listener listener) {
    if (!listener) return;
    RunContext::current().get<ProgressListeners>().entries.push_back(
        {Ref<Component>(owner), std::move(listener)});
}

void Progress::announce() {
    auto& entries = RunContext::current().get<ProgressListeners>().entries;
    std::erase_if(entries, [](const ProgressListeners::Entry& e) { return !e.owner; });
    // A listener may follow or destroy while it is told: the ones known now are called, each while its
    // component lives.
    const std::vector<ProgressListeners::Entry> now = entries;
    for (const auto& e : now) {
        if (e.owner && SaveData::Instance) e.listener(*SaveData::Instance);
    }
}

void Progress::commit(const SaveData& before) {
    const bool changed = !(before == writable());
    SaveLoadManager::SaveGame();
    if (changed) announce();
}

void Progress::creditCoins(int amount) {
    SaveData& save = writable();
    const SaveData before = save;
    save.UserCoins = SaveData::creditedUpToTheLimit(save.UserCoins, amount);
    commit(before);
}

bool Progress::canAfford(int price) {
    return price <= 0 || record().UserCoins >= price;
}

bool Progress::spendCoins(int price) {
    if (!canAfford(price)) return false;
    SaveData& save = writable();
    const SaveData before = save;
    save.UserCoins = SaveData::creditedUpToTheLimit(save.UserCoins, -std::max(price, 0));
    commit(before);
    return true;
}

bool Progress::creditKey(int cap) {
    SaveData& save = writable();
    const SaveData before = save;
    const bool credited = save.userKeys < cap;
    save.userKeys = credited ? save.userKeys + 1 : cap;
    commit(before);
    return credited;
}

void Progress::setKeys(int count) {
    SaveData& save = writable();
    const SaveData before = save;
    save.userKeys = std::max(count, 0);
    commit(before);
}

void Progress::takeBackKeys(int count) {
    SaveData& save = writable();
    const SaveData before = save;
    const int held = std::max(save.userKeys, 0);
    save.userKeys = held - std::min(held, std::max(count, 0));
    commit(before);
}

bool Progress::openChestWithKey(int coins) {
    SaveData& save = writable();
    if (save.userKeys < 1) return false;
    const SaveData before = save;
    --save.userKeys;
    save.UserCoins = SaveData::creditedUpToTheLimit(save.UserCoins, coins);
    commit(before);
    return true;
}

int Progress::winLevel(int coins) {
    SaveData& save = writable();
    const SaveData before = save;
    const int won = save.LevelUnlocked;
    save.UserCoins = SaveData::creditedUpToTheLimit(save.UserCoins, coins);
    save.LevelUnlocked = SaveData::creditedUpToTheLimit(won, 1);
    commit(before);
    return won;
}

void Progress::setLevel(int index) {
    SaveData& save = writable();
    const SaveData before = save;
    save.LevelUnlocked = std::max(index, 0);
    commit(before);
}

void Progress::raiseLevel() {
    setLevel(SaveData::creditedUpToTheLimit(record().LevelUnlocked, 1));
}

void Progress::playLevelUnsaved(int index) {
    SaveData& save = writable();
    index = std::max(index, 0);
    if (save.LevelUnlocked == index) return;
    save.LevelUnlocked = index;
    announce();
}

void Progress::setUnlockProgress(float fill) {
    SaveData& save = writable();
    const SaveData before = save;
    // NaN fails both comparisons and is taken as no progress.
    save.userCarPercentage = fill > 0.0f ? std::min(fill, 1.0f) : 0.0f;
    commit(before);
}

bool Progress::unlockVehicle(int index) {
    SaveData& save = writable();
    if (index < 0 || static_cast<std::size_t>(index) >= save.isPlayerUnlocked.size() ||
        save.isPlayerUnlocked[static_cast<std::size_t>(index)])
        return false;
    const SaveData before = save;
    save.isPlayerUnlocked[static_cast<std::size_t>(index)] = true;
    commit(before);
    return true;
}

int Progress::unlockFirstLocked(int count) {
    SaveData& save = writable();
    const SaveData before = save;
    int opened = -1;
    auto& unlocked = save.isPlayerUnlocked;
    for (std::size_t i = 0; static_cast<int>(i) < count && i < unlocked.size(); ++i) {
        if (!unlocked[i]) {
            unlocked[i] = true;
            opened = static_cast<int>(i);
            break;
        }
    }
    commit(before);
    return opened;
}

bool Progress::buyVehicle(int index, int price) {
    if (index < 0 || !canAfford(price)) return false;
    SaveData& save = writable();
    const SaveData before = save;
    save.UserCoins = SaveData::creditedUpToTheLimit(save.UserCoins, -std::max(price, 0));
    if (static_cast<std::size_t>(index) >= save.isPlayerUnlocked.size())
        save.isPlayerUnlocked.resize(static_cast<std::size_t>(index) + 1, false);
    save.isPlayerUnlocked[static_cast<std::size_t>(index)] = true;
    commit(before);
    return true;
}

void Progress::ensureVehicleCount(int count) {
    SaveData& save = writable();
    const SaveData before = save;
    auto& unlocked = save.isPlayerUnlocked;
    const std::size_t wanted = static_cast<std::size_t>(std::max(count, 0));
    if (unlocked.empty()) {
        for (std::size_t i = 0; i < wanted; ++i) unlocked.push_back(i == 0);
    } else {
        // Entries already there are the player's: only missing ones are added, locked.
        if (unlocked.size() < wanted) unlocked.resize(wanted, false);
    }
    commit(before);
}

void Progress::selectVehicle(int index) {
    SaveData& save = writable();
    const SaveData before = save;
    save.selectedcar = index;
    commit(before);
}

void Progress::setSound(bool on) {
    SaveData& save = writable();
    const SaveData before = save;
    save.sound = on;
    commit(before);
}

void Progress::setVibration(bool on) {
    SaveData& save = writable();
    const SaveData before = save;
    save.vibration = on;
    commit(before);
}

void Progress::reset() {
    // The save manager writes the default record atomically (temporary file, then rename), so a reset
    // cut off at any point leaves the old file or the new one, never half of one.
    SaveData::Instance.reset();
    SaveLoadManager::ResetSavedGame();
    SaveData::Instance = std::make_shared<SaveData>();
    SaveLoadManager::LoadGame();
    announce();
}

void Progress::replaceWithDefaults() {
    SaveData::Instance = std::make_shared<SaveData>();
    announce();
}
