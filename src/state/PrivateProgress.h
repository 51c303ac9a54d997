#pragma once
// PrivateProgress: while one lives, the progress record (SaveData::Instance) is a default one of its own,
// with sound and vibration off, and the player's record waits aside; it comes back when this ends. A level
// played headless between two frames of a running game (a generated level being proven) credits its keys
// and coins there, never to the player. Main thread only; pair it with a run that keeps its saves in
// memory (SaveLoadManager::KeepInMemory), made after this and ended before it.

#include <memory>

#include "state/SaveData.h"

class PrivateProgress {
public:
    PrivateProgress();
    ~PrivateProgress();
    PrivateProgress(const PrivateProgress&) = delete;
    PrivateProgress& operator=(const PrivateProgress&) = delete;

private:
    std::shared_ptr<SaveData> players_;
};
