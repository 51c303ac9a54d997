#include "state/Progress.h"

#include <algorithm>
#include <cstddef>
#include <deque>
#include <memory>
#include <utility>

#include "platform/core/RunContext.h"
#include "state/SaveLoadManager.h"

namespace {

// Kept by the run, so that a change made in a frame (a key picked up) allocates nothing: the record
// before the change is copied into a record that already has its room, and the listeners are told in
// place.
struct ProgressListeners {
    struct Entry {
        Ref<Component> owner;
        Progress::Listener listener;
    };
    // A deque: a listener that follows while it is told moves none of the entries being called.
    std::deque<Entry> entries;
    int telling = 0;  // announcements under way; the dropped entries are taken out only outside them
    SaveData before;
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
    auto& listeners = RunContext::current().get<ProgressListeners>();
    auto& entries = listeners.entries;
    if (listeners.telling == 0)
        std::erase_if(entries, [](const ProgressListeners::Entry& e) { return !e.owner; });
    // A listener may follow, destroy or change the record again while it is told: the ones known now are
    // called, each while its component lives.
    ++listeners.telling;
    const std::size_t known = entries.size();
    for (std::size_t i = 0; i < known; ++i) {
        const auto& e = entries[i];
        if (e.owner && SaveData::Instance) e.listener(*SaveData::Instance);
    }
    --listeners.telling;
}

template <class Edit>
void Progress::change(Edit&& edit) {
    SaveData& save = writable();
    SaveData& before = RunContext::current().get<ProgressListeners>().before;
    before = save;
    std::forward<Edit>(edit)(save);
    // Compared before the save, which writes its hash into the record.
    const bool changed = !(before == save);
    SaveLoadManager::SaveGame();
    if (changed) announce();
}

void Progress::creditCoins(int amount) {
    change([amount](SaveData& s) { s.UserCoins = SaveData::creditedUpToTheLimit(s.UserCoins, amount); });
}

bool Progress::canAfford(int price) {
    return price <= 0 || record().UserCoins >= price;
}

bool Progress::spendCoins(int price) {
    if (!canAfford(price)) return false;
    change([price](SaveData& s) {
        s.UserCoins = SaveData::creditedUpToTheLimit(s.UserCoins, -std::max(price, 0));
    });
    return true;
}

bool Progress::creditKey(int cap) {
    const bool credited = record().userKeys < cap;
    change([&](SaveData& s) { s.userKeys = credited ? s.userKeys + 1 : cap; });
    return credited;
}

void Progress::setKeys(int count) {
    change([count](SaveData& s) { s.userKeys = std::max(count, 0); });
}

void Progress::takeBackKeys(int count) {
    change([count](SaveData& s) {
        const int held = std::max(s.userKeys, 0);
        s.userKeys = held - std::min(held, std::max(count, 0));
    });
}

bool Progress::openChestWithKey(int coins) {
    if (record().userKeys < 1) return false;
    change([coins](SaveData& s) {
        --s.userKeys;
        s.UserCoins = SaveData::creditedUpToTheLimit(s.UserCoins, coins);
    });
    return true;
}

int Progress::winLevel(int coins) {
    const int won = record().LevelUnlocked;
    change([&](SaveData& s) {
        s.UserCoins = SaveData::creditedUpToTheLimit(s.UserCoins, coins);
        s.LevelUnlocked = SaveData::creditedUpToTheLimit(won, 1);
    });
    return won;
}

void Progress::setLevel(int index) {
    change([index](SaveData& s) { s.LevelUnlocked = std::max(index, 0); });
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
    // NaN fails both comparisons and is taken as no progress.
    change([fill](SaveData& s) { s.userCarPercentage = fill > 0.0f ? std::min(fill, 1.0f) : 0.0f; });
}

bool Progress::unlockVehicle(int index) {
    const auto& unlocked = record().isPlayerUnlocked;
    if (index < 0 || static_cast<std::size_t>(index) >= unlocked.size() ||
        unlocked[static_cast<std::size_t>(index)])
        return false;
    change([index](SaveData& s) { s.isPlayerUnlocked[static_cast<std::size_t>(index)] = true; });
    return true;
}

int Progress::unlockFirstLocked(int count) {
    int opened = -1;
    change([&](SaveData& s) {
        auto& unlocked = s.isPlayerUnlocked;
        for (std::size_t i = 0; static_cast<int>(i) < count && i < unlocked.size(); ++i) {
            if (!unlocked[i]) {
                unlocked[i] = true;
                opened = static_cast<int>(i);
                break;
            }
        }
    });
    return opened;
}

bool Progress::buyVehicle(int index, int price) {
    if (index < 0 || !canAfford(price)) return false;
    change([index, price](SaveData& s) {
        s.UserCoins = SaveData::creditedUpToTheLimit(s.UserCoins, -std::max(price, 0));
        const auto at = static_cast<std::size_t>(index);
        if (at >= s.isPlayerUnlocked.size()) s.isPlayerUnlocked.resize(at + 1, false);
        s.isPlayerUnlocked[at] = true;
    });
    return true;
}

void Progress::ensureVehicleCount(int count) {
    const auto wanted = static_cast<std::size_t>(std::max(count, 0));
    change([wanted](SaveData& s) {
        auto& unlocked = s.isPlayerUnlocked;
        if (unlocked.empty()) {
            for (std::size_t i = 0; i < wanted; ++i) unlocked.push_back(i == 0);
        } else if (unlocked.size() < wanted) {
            // Entries already there are the player's: only missing ones are added, locked.
            unlocked.resize(wanted, false);
        }
    });
}

void Progress::selectVehicle(int index) {
    change([index](SaveData& s) { s.selectedcar = index; });
}

void Progress::setSound(bool on) {
    change([on](SaveData& s) { s.sound = on; });
}

void Progress::setVibration(bool on) {
    change([on](SaveData& s) { s.vibration = on; });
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
