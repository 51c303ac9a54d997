/*
 * Swaps SaveData::Instance on construction and back on destruction.
 */
#include "state/PrivateProgress.h"

#include <utility>

PrivateProgress::PrivateProgress() : players_(std::move(SaveData::Instance)) {
    auto own = std::make_shared<SaveData>();
    own->sound = false;
    own->vibration = false;
    SaveData::Instance = std::move(own);
}

PrivateProgress::~PrivateProgress() {
    // Drops this pointer to the temporary record, changes included.
    SaveData::Instance = std::move(players_);
}
