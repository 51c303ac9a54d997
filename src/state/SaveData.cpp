/*
 * Builds progress records that all take their Password from one process-wide constant, and owns
 * the shared Instance. ClassObject rebuilds the part of Instance that the save hash covers, and
 * setPasswordConstant swaps both the constant and Instance, so it has to run before progress is
 * loaded.
 */
#include "state/SaveData.h"

#include <cstddef>
#include <limits>

#include "platform/log/Log.h"

namespace {

constexpr std::size_t kPasswordCharacters = 8;

// A function-local static is made on first use, so it is ready when Instance below is built during
// static initialization.
std::string& passwordConstant() {
    static std::string constant = "Kx7Qm2Rt";
    return constant;
}

std::size_t utf8Characters(std::string_view text) {
    std::size_t count = 0;
    // Bytes of the form 10xxxxxx continue a UTF-8 character and are not counted: "é" is the two
    // bytes C3 A9 and counts as 1.
    for (unsigned char byte : text) count += (byte & 0xC0) != 0x80;
    return count;
}

}  // namespace

std::shared_ptr<SaveData> SaveData::Instance = std::make_shared<SaveData>();

SaveData::SaveData()
    : Password(passwordConstant()), isPlayerUnlocked{true,  false, false, false, false,
                                                     false, false, false, false} {}

SaveData::SaveData(int coins, int levels, std::vector<bool> players, int keys, int selectMyCar,
                   float usercarpercent, bool SoundOn, bool VibrateOn)
    : SaveData() {
    UserCoins = coins;
    LevelUnlocked = levels;
    isPlayerUnlocked = std::move(players);
    userKeys = keys;
    selectedcar = selectMyCar;
    userCarPercentage = usercarpercent;
    sound = SoundOn;
    vibration = VibrateOn;
}

SaveData SaveData::ClassObject() {
    if (!Instance) return SaveData();
    const SaveData& s = *Instance;
    // Passing the values one by one, instead of copying s, keeps its Password and hash out of the
    // result. A new saved field must be added here as well, or the hash will not cover it.
    return SaveData(s.UserCoins, s.LevelUnlocked, s.isPlayerUnlocked, s.userKeys, s.selectedcar,
                    s.userCarPercentage, s.sound, s.vibration);
}

const std::string& SaveData::PasswordConstant() {
    return passwordConstant();
}

bool SaveData::setPasswordConstant(std::string_view text) {
    static bool overridden = false;
    if (utf8Characters(text) != kPasswordCharacters) {
        Log::error("SaveData::setPasswordConstant: the constant must be 8 characters, got " +
                   std::to_string(utf8Characters(text)) + "; keeping the current one");
        return false;
    }
    if (overridden) {
        Log::error(
            "SaveData::setPasswordConstant: already set for this run; it must stay the same in every record");
        return false;
    }
    // Set only after both checks, so a text of the wrong length does not use up the one allowed
    // change.
    overridden = true;
    passwordConstant() = std::string(text);
    // A record copies the constant when it is built, so the old Instance would still carry the
    // previous one; its progress is dropped with it.
    Instance = std::make_shared<SaveData>();
    return true;
}

int SaveData::creditedUpToTheLimit(int held, int amount) {
    int sum = 0;
    if (!__builtin_add_overflow(held, amount, &sum)) return sum;
    // A sum can overflow only when both numbers have the same sign, so the sign of amount tells
    // which limit was passed: 2147483640 + 10 gives 2147483647.
    return amount > 0 ? std::numeric_limits<int>::max() : std::numeric_limits<int>::min();
}
