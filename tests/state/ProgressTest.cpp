/*
 * Checks the operations that change the player's record, mostly through one table: a row prepares
 * the record, runs an operation inside watch(), then compares the answer, the record, the number
 * of saves and what a listener was told. The record is reached through SaveData::Instance and not
 * held by the fixture, so defaults are put back around each test and before each row. Listeners
 * are tied to components, so an engine must exist before one can follow. The later tests cover
 * reading a save back, listeners that disappear, a new engine and a reset.
 */
#include "state/Progress.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/log/Log.h"
#include "platform/storage/FileSystem.h"
#include "state/SaveData.h"
#include "state/SaveLoadManager.h"

namespace {

// The ends of int, used where plain adding or subtracting would overflow.
constexpr int kMax = std::numeric_limits<int>::max();
constexpr int kMin = std::numeric_limits<int>::min();
// Only the beginning of the line: the file's path follows it, so watch() compares the prefix.
const std::string kSaved = "Saving Contents: <color=Green>Successful</color>";

// A component that only listens.
class Follower : public Component {};

class ProgressTest : public ::testing::Test {
protected:
    // A fatal failure here skips the test body, so no test runs without its folder and engine.
    void SetUp() override {
        auto dir = FileSystem::createTempDirectory("waymark-progress");
        ASSERT_TRUE(dir);
        dir_ = *dir;
        engine_ = std::make_unique<Engine>(Engine::Options{.dataDir = dir_});
        Progress::replaceWithDefaults();
    }
    // The engine goes first, while its data folder still exists. The record is replaced because it
    // outlives the engine.
    void TearDown() override {
        engine_.reset();
        Progress::replaceWithDefaults();
        std::filesystem::remove_all(dir_);
    }

    // The saves written while `change` runs, and the records the listener was told of.
    struct Outcome {
        std::size_t saves = 0;
        std::vector<SaveData> told;
    };
    // Registers the listener before the change and starts the log capture after that, so both see
    // this change alone. Saves are counted from the log, which has one success line for each save
    // that landed.
    Outcome watch(const std::function<void()>& change) {
        Follower& follower = engine_->createObject("Follower").addComponent<Follower>();
        Outcome out;
        // Copies the whole record at the moment of the call, so later changes cannot alter what
        // was told.
        Progress::follow(follower, [&out](const SaveData& record) { out.told.push_back(record); });
        LogCapture log;
        change();
        // rfind with position 0 matches at the start only, so other lines, such as errors, add
        // nothing.
        for (const std::string& text : log.texts()) out.saves += text.rfind(kSaved, 0) == 0 ? 1 : 0;
        // The callback holds a reference to the local result, so the listener must be gone before
        // this returns. A later change would otherwise write through a dangling reference.
        destroyImmediate(follower.gameObject());
        return out;
    }

    std::string dir_;
    std::unique_ptr<Engine> engine_;
};

// Saving and announcing are separate: a credit at the limit is saved but not announced, while a
// level for this run only is announced but not saved.
TEST_F(ProgressTest, EachOperationClampsSavesOnceAndAnnouncesOnlyAChange) {
    struct Case {
        const char* name;
        // Writes the fields directly, past the operations' own limits, so a row can begin from a
        // negative or oversized count.
        std::function<void(SaveData&)> held;  // the record before, as a verified file may hold it
        std::function<bool()> operation;      // its answer, where it gives one
        bool answer;
        std::function<void(const SaveData&)> expect;
        std::size_t saves;
        bool announced;
    };
    // The returned setter keeps its own copy of the list, since it runs long after this call has
    // ended.
    auto unlocked = [](std::vector<bool> list) { return [list](SaveData& s) { s.isPlayerUnlocked = list; }; };
    const Case cases[] = {
        {"coins stop at the limit", [](SaveData& s) { s.UserCoins = kMax - 1; },
         [] {
             // kMax - 1 plus 5 does not fit an int; the balance stops at kMax. It still rose by
             // one, so the change is announced.
             Progress::creditCoins(5);
             return true;
         },
         true, [](const SaveData& s) { EXPECT_EQ(s.UserCoins, kMax); }, 1, true},
        {"coins at the limit stay", [](SaveData& s) { s.UserCoins = kMax; },
         [] {
             // Nothing changes here, yet the save is written; only the announcement is left out.
             Progress::creditCoins(1);
             return true;
         },
         true, [](const SaveData& s) { EXPECT_EQ(s.UserCoins, kMax); }, 1, false},
        {"a price the balance covers exactly", [](SaveData& s) { s.UserCoins = 100; },
         [] { return Progress::spendCoins(100); }, true, [](const SaveData& s) { EXPECT_EQ(s.UserCoins, 0); },
         1, true},
        {"a spend that cannot", [](SaveData& s) { s.UserCoins = 99; },
         [] { return Progress::spendCoins(100); }, false,
         [](const SaveData& s) { EXPECT_EQ(s.UserCoins, 99); }, 0, false},
        {"a spend from a negative balance", [](SaveData& s) { s.UserCoins = kMin; },
         [] { return Progress::spendCoins(1); }, false,
         [](const SaveData& s) { EXPECT_EQ(s.UserCoins, kMin); }, 0, false},
        {"a key below the cap", [](SaveData& s) { s.userKeys = 2; }, [] { return Progress::creditKey(3); },
         true, [](const SaveData& s) { EXPECT_EQ(s.userKeys, 3); }, 1, true},
        {"a key at the cap", [](SaveData& s) { s.userKeys = 3; }, [] { return Progress::creditKey(3); },
         false, [](const SaveData& s) { EXPECT_EQ(s.userKeys, 3); }, 1, false},
        {"a key over the cap brings it back", [](SaveData& s) { s.userKeys = kMax; },
         [] { return Progress::creditKey(3); }, false, [](const SaveData& s) { EXPECT_EQ(s.userKeys, 3); }, 1,
         true},
        {"keys taken back from the lowest count", [](SaveData& s) { s.userKeys = kMin; },
         [] {
             // kMin - 2 would overflow; the count must come out as 0 and not wrap round to a large
             // positive number.
             Progress::takeBackKeys(2);
             return true;
         },
         true, [](const SaveData& s) { EXPECT_EQ(s.userKeys, 0); }, 1, true},
        {"more keys taken back than held", [](SaveData& s) { s.userKeys = 1; },
         [] {
             // 1 - 2 would be -1, which is raised to 0.
             Progress::takeBackKeys(2);
             return true;
         },
         true, [](const SaveData& s) { EXPECT_EQ(s.userKeys, 0); }, 1, true},
        {"free keys never below zero", [](SaveData& s) { s.userKeys = 2; },
         [] {
             Progress::setKeys(-4);
             return true;
         },
         true, [](const SaveData& s) { EXPECT_EQ(s.userKeys, 0); }, 1, true},
        {"a chest with no key", [](SaveData& s) { s.userKeys = 0; },
         [] { return Progress::openChestWithKey(50); }, false,
         [](const SaveData& s) { EXPECT_EQ(s.UserCoins, 0); }, 0, false},
        {"a chest: a key for coins in one save",
         [](SaveData& s) {
             // Only 10 of the chest's 50 coins fit below the limit. The key is spent all the same
             // and the balance ends at kMax.
             s.userKeys = 1;
             s.UserCoins = kMax - 10;
         },
         [] { return Progress::openChestWithKey(50); }, true,
         [](const SaveData& s) {
             // One save holds both changes, so no file can have the key gone without the coins
             // added.
             EXPECT_EQ(s.userKeys, 0);
             EXPECT_EQ(s.UserCoins, kMax);
         },
         1, true},
        {"a win: coins and the next level in one save",
         [](SaveData& s) {
             // The answer is the level just won, 4, and not the one unlocked by it, 5.
             s.LevelUnlocked = 4;
             s.UserCoins = 10;
         },
         [] { return Progress::winLevel(7) == 4; }, true,
         [](const SaveData& s) {
             EXPECT_EQ(s.LevelUnlocked, 5);
             EXPECT_EQ(s.UserCoins, 17);
         },
         1, true},
        {"a win at the last index", [](SaveData& s) { s.LevelUnlocked = kMax; },
         [] { return Progress::winLevel(0) == kMax; }, true,
         [](const SaveData& s) { EXPECT_EQ(s.LevelUnlocked, kMax); }, 1, false},
        {"a level skipped at the limit", [](SaveData& s) { s.LevelUnlocked = kMax; },
         [] {
             // The index cannot go past kMax, so it stays; as with coins at the limit, that is
             // saved but not announced.
             Progress::raiseLevel();
             return true;
         },
         true, [](const SaveData& s) { EXPECT_EQ(s.LevelUnlocked, kMax); }, 1, false},
        {"a level put back", [](SaveData& s) { s.LevelUnlocked = 6; },
         [] {
             // setLevel may lower the level, unlike winLevel and raiseLevel.
             Progress::setLevel(5);
             return true;
         },
         true, [](const SaveData& s) { EXPECT_EQ(s.LevelUnlocked, 5); }, 1, true},
        {"the level of this run only", [](SaveData& s) { s.LevelUnlocked = 30; },
         [] {
             // The level changes in memory and listeners hear of it, but no file is written, so
             // the saved 30 is not lost.
             Progress::playLevelUnsaved(29);
             return true;
         },
         true, [](const SaveData& s) { EXPECT_EQ(s.LevelUnlocked, 29); }, 0, true},
        {"the unlock bar past full", [](SaveData&) {},
         [] {
             Progress::setUnlockProgress(1.7f);
             return true;
         },
         true, [](const SaveData& s) { EXPECT_EQ(s.userCarPercentage, 1.0f); }, 1, true},
        {"the unlock bar from nothing", [](SaveData& s) { s.userCarPercentage = 0.4f; },
         [] {
             // A NaN fails every ordered comparison, so it can slip through a plain range check.
             // It has to become 0; starting from 0.4 makes that visible as a change.
             Progress::setUnlockProgress(std::nanf(""));
             return true;
         },
         true, [](const SaveData& s) { EXPECT_EQ(s.userCarPercentage, 0.0f); }, 1, true},
        {"a vehicle out of the list", unlocked({true, false}), [] { return Progress::unlockVehicle(2); },
         false,
         [](const SaveData& s) {
             // Index 2 is one past a list of two. Unlocking does not grow the list, whereas
             // buyVehicle does.
             EXPECT_EQ(s.isPlayerUnlocked, std::vector<bool>({true, false}));
         },
         0, false},
        {"a vehicle open already", unlocked({true, false}), [] { return Progress::unlockVehicle(0); }, false,
         [](const SaveData& s) {
             // Already open counts as a refusal: the answer is false and nothing is written.
             EXPECT_EQ(s.isPlayerUnlocked, std::vector<bool>({true, false}));
         },
         0, false},
        {"a vehicle unlocked", unlocked({true, false}), [] { return Progress::unlockVehicle(1); }, true,
         [](const SaveData& s) {
             EXPECT_EQ(s.isPlayerUnlocked, std::vector<bool>({true, true}));
         },
         1, true},
        {"the first locked among the shown ones", unlocked({true, true, false, false}),
         [] { return Progress::unlockFirstLocked(3) == 2; }, true,
         [](const SaveData& s) {
             // With three shown, the search covers indices 0 to 2 and opens 2. Index 3 is locked
             // too but stays so.
             EXPECT_EQ(s.isPlayerUnlocked, std::vector<bool>({true, true, true, false}));
         },
         1, true},
        {"none locked among the shown ones", unlocked({true, true, false}),
         [] { return Progress::unlockFirstLocked(2) == -1; }, true,
         [](const SaveData& s) {
             // Index 2 is locked but lies outside the two that are shown, so the answer is -1. The
             // record is still saved once, unchanged.
             EXPECT_EQ(s.isPlayerUnlocked, std::vector<bool>({true, true, false}));
         },
         1, false},
        {"a vehicle bought past the list's end",
         [](SaveData& s) {
             // Buying index 2 with one entry grows the list to three, and index 1, which was
             // skipped, comes in locked.
             s.UserCoins = 300;
             s.isPlayerUnlocked = {true};
         },
         [] { return Progress::buyVehicle(2, 300); }, true,
         [](const SaveData& s) {
             EXPECT_EQ(s.UserCoins, 0);
             EXPECT_EQ(s.isPlayerUnlocked, std::vector<bool>({true, false, true}));
         },
         1, true},
        {"a vehicle the coins do not reach", [](SaveData& s) { s.UserCoins = 299; },
         [] { return Progress::buyVehicle(2, 300); }, false,
         [](const SaveData& s) { EXPECT_EQ(s.UserCoins, 299); }, 0, false},
        {"an empty unlock list filled", unlocked({}),
         [] {
             // From an empty list the first entry is opened, so there is a vehicle to play with.
             Progress::ensureVehicleCount(3);
             return true;
         },
         true,
         [](const SaveData& s) {
             EXPECT_EQ(s.isPlayerUnlocked, std::vector<bool>({true, false, false}));
         },
         1, true},
        {"the player's entries kept", unlocked({false, true}),
         [] {
             // With entries already there, only locked ones are appended. The first stays locked
             // even though an empty list would have opened it.
             Progress::ensureVehicleCount(3);
             return true;
         },
         true,
         [](const SaveData& s) {
             EXPECT_EQ(s.isPlayerUnlocked, std::vector<bool>({false, true, false}));
         },
         1, true},
        {"a vehicle selected", [](SaveData&) {},
         [] {
             Progress::selectVehicle(4);
             return true;
         },
         true, [](const SaveData& s) { EXPECT_EQ(s.selectedcar, 4); }, 1, true},
        {"sound off", [](SaveData&) {},
         [] {
             // Sound and vibration are on by default, so turning them off is a real change and is
             // announced.
             Progress::setSound(false);
             return true;
         },
         true, [](const SaveData& s) { EXPECT_FALSE(s.sound); }, 1, true},
        {"vibration off", [](SaveData&) {},
         [] {
             Progress::setVibration(false);
             return true;
         },
         true, [](const SaveData& s) { EXPECT_FALSE(s.vibration); }, 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The rows set only the fields they need, so the rest must come from defaults and not from
        // the row before.
        Progress::replaceWithDefaults();
        c.held(*SaveData::Instance);
        bool answer = false;
        const Outcome out = watch([&] { answer = c.operation(); });
        EXPECT_EQ(answer, c.answer);
        c.expect(*SaveData::Instance);
        EXPECT_EQ(out.saves, c.saves);
        // Fatal on a mismatch, because front() on an empty list is undefined.
        ASSERT_EQ(out.told.size(), c.announced ? 1U : 0U);
        // The listener is told the record as it is after the change.
        if (c.announced) c.expect(out.told.front());
    }
}

// The fields set by hand are saved along with the operation's own change: 40 + 25 gives 65 coins,
// and the one key becomes 0.
TEST_F(ProgressTest, WhatIsSavedIsWhatTheNextLoadReads) {
    SaveData::Instance->UserCoins = 40;
    SaveData::Instance->userKeys = 1;
    ASSERT_TRUE(Progress::openChestWithKey(25));
    // Changes memory only. If it also wrote the file, the load would find 0 coins and not 65.
    Progress::replaceWithDefaults();
    SaveLoadManager::LoadGame();
    EXPECT_EQ(SaveData::Instance->UserCoins, 65);
    EXPECT_EQ(SaveData::Instance->userKeys, 0);
}

TEST_F(ProgressTest, AListenerWhoseComponentIsGoneIsNotCalledAndTheOthersAre) {
    Follower& gone = engine_->createObject("Gone").addComponent<Follower>();
    Follower& stays = engine_->createObject("Stays").addComponent<Follower>();
    int goneCalls = 0;
    std::vector<int> balances;
    Progress::follow(gone, [&goneCalls](const SaveData&) { ++goneCalls; });
    Progress::follow(stays, [&balances](const SaveData& s) { balances.push_back(s.UserCoins); });
    // There is no call to stop following; destroying the object has to be enough.
    destroyImmediate(gone.gameObject());
    Progress::creditCoins(3);
    Progress::creditCoins(4);
    EXPECT_EQ(goneCalls, 0);
    EXPECT_EQ(balances, std::vector<int>({3, 7}));
}

TEST_F(ProgressTest, AListenerDestroyingAnotherWhileToldDoesNotCallIt) {
    Follower& first = engine_->createObject("First").addComponent<Follower>();
    Follower& second = engine_->createObject("Second").addComponent<Follower>();
    int secondCalls = 0;
    // Relies on the first listener being told before the second, so the second vanishes in the
    // middle of the announcement. Whether a listener still exists must therefore be checked just
    // before its call, not once at the beginning.
    Progress::follow(first, [&second](const SaveData&) { destroyImmediate(second.gameObject()); });
    Progress::follow(second, [&secondCalls](const SaveData&) { ++secondCalls; });
    Progress::creditCoins(1);
    EXPECT_EQ(secondCalls, 0);
}

TEST_F(ProgressTest, ListenersBelongToTheirRun) {
    Follower& old = engine_->createObject("Old").addComponent<Follower>();
    int oldCalls = 0;
    Progress::follow(old, [&oldCalls](const SaveData&) { ++oldCalls; });
    // A new run is a fresh world: the old run's listeners are not told of its changes.
    engine_.reset();
    // The old engine was ended on its own line first; a plain assignment would build the new one
    // while the old one was still alive.
    engine_ = std::make_unique<Engine>(Engine::Options{.dataDir = dir_});
    Progress::creditCoins(1);
    EXPECT_EQ(oldCalls, 0);
}

TEST_F(ProgressTest, AResetComesBackToTheDefaultsOnDiskAndTellsTheListeners) {
    SaveData::Instance->UserCoins = 500;
    SaveData::Instance->userCarPercentage = 0.6f;
    // Puts the 500 coins on disk, so the final load shows that the reset replaced the file and not
    // just the record.
    SaveLoadManager::SaveGame();
    const Outcome out = watch([] { Progress::reset(); });
    EXPECT_EQ(SaveData::ClassObject(), SaveData());
    ASSERT_EQ(out.told.size(), 1U);
    EXPECT_EQ(out.told.front().UserCoins, 0);
    Progress::replaceWithDefaults();
    // Nine differs from the default, so the 0 read afterwards can only come from the file.
    SaveData::Instance->UserCoins = 9;
    SaveLoadManager::LoadGame();
    EXPECT_EQ(SaveData::Instance->UserCoins, 0);
}

}  // namespace
