#pragma once
// Progress: the one writer of the player's progress record (SaveData::Instance). Every change the game
// makes to it is one of the operations below: each keeps the counts inside their limits (a verified file
// may hold any 32-bit value), saves the record once through SaveLoadManager::SaveGame() and then tells
// the listeners, so a counter on screen follows the record in the frame of the change.
// Reads stay with SaveData::Instance (record() is the same record).
//
// Listeners belong to the current run (the engine's RunContext) and to a component: one whose component
// has been destroyed is dropped, so a panel of a scene that was unloaded is never called.

#include <functional>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "state/SaveData.h"

class Progress {
public:
    using Listener = std::function<void(const SaveData&)>;

    // The record as it is now; an empty Instance is given a default one first.
    static const SaveData& record();

    // Calls `listener` with the record after every change from now on, while `owner` lives. What it shows
    // before the first change, the owner shows itself.
    static void follow(Component& owner, Listener listener);

    // Coins added, stopping at the 32-bit limit.
    static void creditCoins(int amount);
    // Whether the balance covers `price` (a price of zero or less always is).
    static bool canAfford(int price);
    // The price taken when the balance covers it, saved; otherwise nothing changes and nothing is saved.
    static bool spendCoins(int price);

    // One key more, unless `cap` are held: then the count is brought back to the cap. True when the key
    // raised the count.
    static bool creditKey(int cap);
    // Keys set to `count` (never below zero), as a reward of keys does.
    static void setKeys(int count);
    // `count` keys given back (those an attempt credited), from a count that may be any value: the
    // count ends at zero at the lowest.
    static void takeBackKeys(int count);
    // A chest opened: one key spent for `coins`, in one save. False, and nothing changes, with no key.
    static bool openChestWithKey(int coins);

    // The level is won: the index of the next level is the won one's plus one, and the attempt's coins
    // are credited, in one save. Returns the index of the level won.
    static int winLevel(int coins);
    // The index of the level to play next, saved (a skip, a replay of the won level, a tool's choice).
    static void setLevel(int index);
    // The index raised by one, up to the limit, saved.
    static void raiseLevel();
    // The index pointed at the level to play in this run only, not saved: the next save keeps it.
    static void playLevelUnsaved(int index);

    // The unlock bar's fill, 0..1.
    static void setUnlockProgress(float fill);

    // Vehicle `index` unlocked; false, and nothing saved, when it is out of the list or open already.
    static bool unlockVehicle(int index);
    // The first locked vehicle among the first `count` unlocked; its index, or -1 when all are open. Saved
    // in either case.
    static int unlockFirstLocked(int count);
    // Vehicle `index` bought for `price`, in one save: the unlock list grows to hold it. False, and
    // nothing saved, when the balance does not cover the price.
    static bool buyVehicle(int index, int price);
    // The unlock list holds at least `count` entries (the first one open when the list was empty); new
    // entries are locked. Saved.
    static void ensureVehicleCount(int count);
    static void selectVehicle(int index);

    static void setSound(bool on);
    static void setVibration(bool on);

    // The save file deleted and the record back to its defaults, loaded again as on a first start.
    static void reset();
    // A default record in place of the current one, not saved (a fresh run of a tool or a test).
    static void replaceWithDefaults();

private:
    // `edit` applied to the record, which is then saved once and announced when it changed.
    template <class Edit>
    static void change(Edit&& edit);
    static void announce();
    static SaveData& writable();
};
