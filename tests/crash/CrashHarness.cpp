// crash_harness: the game's saves killed at random points. A child process plays the part of the game:
// it loads the save as a start does, then saves in a loop what play changes (a win's coins and level, a
// reward's progress and keys, the sound and vibration switches, a preference), telling the parent after
// each save. The parent kills it with SIGKILL at a random moment and then starts the game afresh on the
// same folder. That start must load the record of the last save that finished ("old") or of the one that
// was under way ("new"): never defaults after a hash mismatch, never a half file, nothing refused, and
// no temporary file left behind once it has started.
//
//   crash_harness [KILLS [FOLDER]]    default 1000 kills in build/crash (the folder is emptied first)
// Every other game saves as the program does, through its background writer.
// Prints one line of figures; the exit status is 0 only when every start loaded the old or the new record.

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <thread>

#include "platform/core/RunContext.h"
#include "platform/log/Log.h"
#include "platform/storage/Application.h"
#include "platform/storage/Prefs.h"
#include "state/SaveData.h"
#include "state/SaveLoadManager.h"

namespace {

// The record after the n-th save of the loop: every field moves, so any mix of two saves shows.
SaveData recordAfter(int n) {
    SaveData s;
    s.UserCoins = n * 5;
    s.LevelUnlocked = n % 30;
    for (int i = 0; i < 9; ++i) s.isPlayerUnlocked[i] = i <= n % 9;
    s.userKeys = n % 4;
    s.selectedcar = n % 9;
    s.userCarPercentage = static_cast<float>(n % 10) * 0.11f;
    s.sound = n % 2 == 0;
    s.vibration = n % 3 != 0;
    return s;
}

int preferenceAfter(int n) {
    return n % 6;
}

// The save number a record belongs to, or -1 when it is no record the loop wrote.
int saveNumberOf(const SaveData& loaded) {
    if (loaded.UserCoins % 5 != 0) return -1;
    SaveData expected = recordAfter(loaded.UserCoins / 5);
    expected.hashedSaveData = loaded.hashedSaveData;
    return expected == loaded ? loaded.UserCoins / 5 : -1;
}

// A start of the game on the folder, in a run of its own.
struct Start {
    int saveNumber = -1;
    bool refused = false;  // a warning or an error: the file was refused, or something failed
    int preference = -1;
    int temporariesAfter = 0;
};

int temporariesIn(const std::string& folder) {
    int count = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        count += entry.path().filename().string().find(".tmp.") != std::string::npos;
    }
    return count;
}

Start startGame(const std::string& folder) {
    RunContext run(RunOptions{.dataDir = folder});
    RunContext::setCurrent(&run);
    LogCapture log;
    SaveData::Instance = std::make_shared<SaveData>();
    SaveLoadManager::LoadGame();
    Start start;
    start.saveNumber = saveNumberOf(*SaveData::Instance);
    start.preference = Prefs::getInt("RewardKey", -1);
    for (const LogLine& line : log.lines()) start.refused = start.refused || line.level != LogLevel::Info;
    start.temporariesAfter = temporariesIn(folder);
    RunContext::setCurrent(nullptr);
    return start;
}

// The game: starts, then saves for ever, writing each finished save's number to `report`. In the
// background, as the program saves, each save is written by the run's writer thread; the loop waits for
// it to land before it tells, so that "finished" still means on disk.
[[noreturn]] void play(const std::string& folder, int report, bool background) {
    RunContext run(RunOptions{.dataDir = folder});
    RunContext::setCurrent(&run);
    SaveData::Instance = std::make_shared<SaveData>();
    SaveLoadManager::LoadGame();
    SaveLoadManager::SaveInBackground(background);
    int n = saveNumberOf(*SaveData::Instance);
    for (++n;; ++n) {
        SaveData::Instance = std::make_shared<SaveData>(recordAfter(n));
        if (!SaveLoadManager::SaveGame()) ::_exit(3);
        if (SaveLoadManager::AnySaveFailed()) ::_exit(3);
        Prefs::setInt("RewardKey", preferenceAfter(n));
        if (::write(report, &n, sizeof n) != sizeof n) ::_exit(4);
    }
}

}  // namespace

int main(int argc, char** argv) {
    const int kills = argc > 1 ? std::atoi(argv[1]) : 1000;
    const std::string folder = argc > 2 ? argv[2] : "build/crash";
    if (kills <= 0) {
        std::fprintf(stderr, "usage: crash_harness [KILLS [FOLDER]]\n");
        return 2;
    }
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
    std::filesystem::create_directories(folder, ec);
    if (ec) {
        std::fprintf(stderr, "crash_harness: %s: %s\n", folder.c_str(), ec.message().c_str());
        return 2;
    }
    std::mt19937 random(20261225);
    int lastSaved = startGame(folder).saveNumber;  // the first start writes the defaults: not a loop save
    int loadedOld = 0, loadedNew = 0, anythingElse = 0, killsMidSave = 0;
    for (int k = 0; k < kills; ++k) {
        int fds[2];
        if (::pipe(fds) != 0) return 2;
        pid_t pid = ::fork();
        if (pid < 0) return 2;
        if (pid == 0) {
            ::close(fds[0]);
            play(folder, fds[1], k % 2 == 1);  // every other game saves in the background
        }
        ::close(fds[1]);
        // Let it save a few times, then kill it anywhere in the next ones.
        const int warmUp = 1 + static_cast<int>(random() % 3);
        int got = 0, n = 0;
        while (got < warmUp && ::read(fds[0], &n, sizeof n) == sizeof n) {
            lastSaved = n;
            ++got;
        }
        std::this_thread::sleep_for(std::chrono::microseconds(random() % 3000));
        ::kill(pid, SIGKILL);
        int status = 0;
        ::waitpid(pid, &status, 0);
        while (::read(fds[0], &n, sizeof n) == sizeof n) lastSaved = n;  // saves told before the kill
        ::close(fds[0]);
        if (!WIFSIGNALED(status)) {
            std::fprintf(stderr, "crash_harness: the game stopped by itself (status %d) before kill %d\n",
                         WEXITSTATUS(status), k + 1);
            return 1;
        }
        killsMidSave += temporariesIn(folder) > 0;

        const Start start = startGame(folder);
        const bool prefsOk = start.preference == preferenceAfter(lastSaved) ||
                             start.preference == preferenceAfter(lastSaved + 1);
        const bool clean = !start.refused && start.temporariesAfter == 0 && prefsOk;
        if (clean && start.saveNumber == lastSaved) {
            ++loadedOld;
        } else if (clean && start.saveNumber == lastSaved + 1) {
            ++loadedNew;
            lastSaved = start.saveNumber;
        } else {
            ++anythingElse;
            std::fprintf(stderr,
                         "crash_harness: kill %d: expected save %d or %d, the start loaded %d (refused: %s, "
                         "preference %d, temporaries left %d)\n",
                         k + 1, lastSaved, lastSaved + 1, start.saveNumber, start.refused ? "yes" : "no",
                         start.preference, start.temporariesAfter);
            if (start.saveNumber >= 0) lastSaved = start.saveNumber;
        }
    }
    std::printf(
        "crash harness: %d kills (%d left a temporary behind); the next start loaded the old record %d "
        "times, the new one %d times, anything else %d times\n",
        kills, killsMidSave, loadedOld, loadedNew, anythingElse);
    std::filesystem::remove_all(folder, ec);
    return anythingElse == 0 ? 0 : 1;
}
