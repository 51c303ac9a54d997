#pragma once
// SaveData: the player's whole progress. One shared record, SaveData::Instance, is read and changed by
// every scene; SaveLoadManager keeps it in the save file.
//
// The tamper-check constant in Password is a setting: PasswordConstant() gives a fixed 8-character
// default, and setPasswordConstant() may replace it once, at start, before any progress is loaded. Every
// record built afterwards carries the same value for the rest of the run. Changing it makes every save file
// written with the old value fail its check.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

struct SaveData {
    std::string Password;
    int UserCoins = 0;
    int LevelUnlocked = 0;  // index from 0 of the level to play next
    std::vector<bool> isPlayerUnlocked;
    int userKeys = 0;
    int selectedcar = 0;
    float userCarPercentage = 0.0f;  // 0..1 towards the next vehicle
    bool sound = true;
    bool vibration = true;
    std::string hashedSaveData;

    // Replaced by new game, load and reset: always reach the record through it, never keep one across calls.
    // Class-wide, not the engine's: a run replaces it when it loads the save (GameManager::InitializeGame),
    // and FreshRun replaces it for tools and tests.
    static std::shared_ptr<SaveData> Instance;

    // Defaults: the constant, vehicle 0 unlocked of nine, sound and vibration on, everything else zero.
    SaveData();
    // Defaults first, then the given values; Password keeps the constant and hashedSaveData stays empty.
    SaveData(int coins, int levels, std::vector<bool> players, int keys, int selectMyCar,
             float usercarpercent, bool SoundOn, bool VibrateOn);

    // A copy of Instance's values with the constant in Password and an empty hashedSaveData: the part of
    // the record the hash covers. Defaults when Instance is empty.
    static SaveData ClassObject();

    // The save file's fields, in the file's order.
    template <class V>
    void fields(V& v) {
        v("Password", Password);
        v("UserCoins", UserCoins);
        v("LevelUnlocked", LevelUnlocked);
        v("isPlayerUnlocked", isPlayerUnlocked);
        v("userKeys", userKeys);
        v("selectedcar", selectedcar);
        v("userCarPercentage", userCarPercentage);
        v("sound", sound);
        v("vibration", vibration);
        v("hashedSaveData", hashedSaveData);
    }

    bool operator==(const SaveData&) const = default;

    static const std::string& PasswordConstant();
    // Accepts exactly 8 characters, once per run, and installs a fresh default record carrying it.
    // Any other call is refused with an error and changes nothing.
    static bool setPasswordConstant(std::string_view text);

    // held + amount, or the 32-bit limit it would pass: a verified save may hold any count, and crediting
    // coins, keys or levels must stop at the limit instead of overflowing.
    static int creditedUpToTheLimit(int held, int amount);
};
