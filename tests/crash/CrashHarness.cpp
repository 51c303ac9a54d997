// crash_harness: the game's saves killed at random points. A child process plays the part of the game:
// it loads the save as a start does, then saves in a loop what play changes (a win's coins and level, a
// reward's progress and keys, the sound and vibration switches, a preference), telling the parent after
// each save. The parent kills it with SIGKILL at a random moment and then starts the game afresh on the
// same folder. That start must load the record of the last save that finished ("old") or of the one that
// was under way ("new"): never defaults after a hash mismatch, never a half file, nothing refused, and
// no temporary file left behind once it has started.
// Then the same game told to end by SIGTERM, SIGHUP or SIGINT at a random moment: it must finish its
// saves, write its dump (the number of its last save) and exit with 128 + the signal, and the next start
// must load exactly that save. Then two and four games started at once on one folder, each claiming it
// as the program does: the one that holds it saves, the others play on without writing; the next start
// must find a record that verifies and no progress taken back by an older one.
//
//   crash_harness [KILLS [FOLDER]]    default 1000 kills in build/crash (the folder is emptied first);
//                                     a fifth as many signals, a tenth as many rounds of 2 and of 4 games
// Every other game saves as the program does, through its background writer.
// Prints a line of figures for each part; the exit status is 0 only when every start loaded what it must.

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "platform/core/RunContext.h"
#include "platform/log/Log.h"
#include "platform/storage/Application.h"
#include "platform/storage/FileSystem.h"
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

// A game's start on the current run: the save loaded, saving in the background or at once from now on;
// the number of the save it loaded.
int loadAndSaveFrom(bool background) {
    SaveData::Instance = std::make_shared<SaveData>();
    SaveLoadManager::LoadGame();
    SaveLoadManager::SaveInBackground(background);
    return saveNumberOf(*SaveData::Instance);
}

// The game: starts, then saves for ever, writing each finished save's number to `report`. In the
// background, as the program saves, each save is written by the run's writer thread; the loop waits for
// it to land before it tells, so that "finished" still means on disk.
[[noreturn]] void play(const std::string& folder, int report, bool background) {
    RunContext run(RunOptions{.dataDir = folder});
    RunContext::setCurrent(&run);
    int n = loadAndSaveFrom(background);
    for (++n;; ++n) {
        SaveData::Instance = std::make_shared<SaveData>(recordAfter(n));
        if (!SaveLoadManager::SaveGame()) ::_exit(3);
        if (SaveLoadManager::AnySaveFailed()) ::_exit(3);
        Prefs::setInt("RewardKey", preferenceAfter(n));
        if (::write(report, &n, sizeof n) != sizeof n) ::_exit(4);
    }
}

// The game until a signal tells it to end: then, as the program does, its saves land, its dump is
// written (here the number of the last save) and it exits with 128 + the signal.
[[noreturn]] void playUntilSignalled(const std::string& folder, const std::string& dump, int report,
                                     bool background) {
    Application::EndSignals endSignals;
    RunContext run(RunOptions{.dataDir = folder});
    RunContext::setCurrent(&run);
    int n = loadAndSaveFrom(background);
    if (::write(report, &n, sizeof n) != sizeof n) ::_exit(4);
    while (!Application::quitRequested()) {
        SaveData::Instance = std::make_shared<SaveData>(recordAfter(++n));
        if (!SaveLoadManager::SaveGame()) ::_exit(3);
        Prefs::setInt("RewardKey", preferenceAfter(n));
    }
    SaveLoadManager::FinishSaving();
    if (SaveLoadManager::AnySaveFailed() || Prefs::unsaved()) ::_exit(3);
    if (!FileSystem::writeAtomic(dump, std::to_string(n))) ::_exit(5);
    ::_exit(128 + Application::endSignal());
}

// One of several games started at once on the folder: it claims the folder as the program does, then
// saves `saves` times from what it loaded on, `pauseMicros` apart, telling each finished save's number;
// one that does not hold the folder tells -2 and plays the same saves in memory. Games of different
// lengths and paces end in any order: without the claim, the one that loaded with the others and saved
// the least could save last.
[[noreturn]] void playBeside(const std::string& folder, int report, bool background, int saves,
                             int pauseMicros) {
    RunContext run(RunOptions{.dataDir = folder});
    RunContext::setCurrent(&run);
    const bool holds = Application::claimDataFolder();
    int n = loadAndSaveFrom(background);
    if (!holds) {
        const int shared = -2;
        if (::write(report, &shared, sizeof shared) != sizeof shared) ::_exit(4);
    }
    for (int i = 0; i < saves; ++i) {
        std::this_thread::sleep_for(std::chrono::microseconds(pauseMicros));
        SaveData::Instance = std::make_shared<SaveData>(recordAfter(++n));
        SaveLoadManager::SaveGame();
        Prefs::setInt("RewardKey", preferenceAfter(n));
        SaveLoadManager::FinishSaving();
        if (SaveLoadManager::AnySaveFailed()) ::_exit(3);
        if (holds && ::write(report, &n, sizeof n) != sizeof n) ::_exit(4);
    }
    ::_exit(0);
}

// Waits for the child at most `seconds`; false (and the child killed) when it is still running then.
bool waitBounded(pid_t pid, int& status, double seconds) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (::waitpid(pid, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, &status, 0);
            return false;
        }
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    return true;
}

// SIGTERM, SIGHUP and SIGINT at random moments; the number of runs that did not end as they must.
int signalRuns(const std::string& folder, int runs, std::mt19937& random) {
    const int kinds[] = {SIGTERM, SIGHUP, SIGINT};
    const std::string dump = folder + ".dump";
    int ended = 0, dumped = 0, loadedLast = 0, wrong = 0;
    for (int k = 0; k < runs; ++k) {
        std::error_code ec;
        std::filesystem::remove(dump, ec);
        int fds[2];
        if (::pipe(fds) != 0) return runs;
        const int signal = kinds[random() % 3];
        pid_t pid = ::fork();
        if (pid < 0) return runs;
        if (pid == 0) {
            ::close(fds[0]);
            playUntilSignalled(folder, dump, fds[1], k % 2 == 1);
        }
        ::close(fds[1]);
        int loaded = 0;
        const bool started = ::read(fds[0], &loaded, sizeof loaded) == sizeof loaded;
        ::close(fds[0]);
        std::this_thread::sleep_for(std::chrono::microseconds(random() % 20000));
        ::kill(pid, signal);
        int status = 0;
        const bool exited = waitBounded(pid, status, 30.0);
        const bool conventional = exited && WIFEXITED(status) && WEXITSTATUS(status) == 128 + signal;
        ended += conventional;
        auto said = FileSystem::readText(dump);
        dumped += said.has_value();
        const int last = said ? std::atoi(said->c_str()) : -1;
        const Start start = startGame(folder);
        const bool exact = !start.refused && start.temporariesAfter == 0 && start.saveNumber == last &&
                           start.preference == preferenceAfter(last);
        loadedLast += exact;
        if (!started || !conventional || !said || !exact) {
            ++wrong;
            std::fprintf(stderr,
                         "crash_harness: signal %d (run %d): %s, dump %s, the start loaded %d (refused: %s, "
                         "preference %d, temporaries left %d)\n",
                         signal, k + 1,
                         !exited               ? "still running 30 s later"
                         : WIFSIGNALED(status) ? "died by the signal"
                         : conventional        ? "exited with 128 + the signal"
                                               : "exited with another status",
                         said ? said->c_str() : "missing", start.saveNumber, start.refused ? "yes" : "no",
                         start.preference, start.temporariesAfter);
        }
    }
    std::printf(
        "crash harness: %d runs ended by SIGTERM, SIGHUP or SIGINT at random moments: %d exited with 128 + "
        "the "
        "signal, %d wrote their dump, the next start loaded the last save %d times, anything else %d times\n",
        runs, ended, dumped, loadedLast, wrong);
    return wrong;
}

// Rounds of `games` games at once on the folder; the number of rounds that ended wrong.
int sharedRuns(const std::string& folder, int games, int rounds, std::mt19937& random) {
    int oneHolder = 0, unverified = 0, takenBack = 0, wrong = 0, killed = 0;
    for (int r = 0; r < rounds; ++r) {
        std::vector<pid_t> pids;
        std::vector<int> reads;
        const bool killOne = r % 3 == 2;  // now and then the holder dies mid-save, as to kill -9
        for (int g = 0; g < games; ++g) {
            int fds[2];
            if (::pipe(fds) != 0) return rounds;
            const int saves = 5 + int(random() % 40);
            const int pause = int(random() % 5000);
            pid_t pid = ::fork();
            if (pid < 0) return rounds;
            if (pid == 0) {
                ::close(fds[0]);
                playBeside(folder, fds[1], (r + g) % 2 == 1, saves, pause);
            }
            ::close(fds[1]);
            pids.push_back(pid);
            reads.push_back(fds[0]);
        }
        std::size_t victim = pids.size();
        if (killOne) {
            std::this_thread::sleep_for(std::chrono::microseconds(random() % 5000));
            victim = random() % pids.size();
            ::kill(pids[victim], SIGKILL);
            ++killed;
        }
        // A holder killed lets the folder go: one game that starts after may take it, in turn.
        int holders = 0, best = -1, allowed = 1;
        bool failed = false;
        for (std::size_t g = 0; g < pids.size(); ++g) {
            int n = 0;
            bool held = false;
            while (::read(reads[g], &n, sizeof n) == sizeof n) {
                if (n == -2) continue;
                held = true;
                best = std::max(best, n);
            }
            ::close(reads[g]);
            holders += held;
            if (held && g == victim) allowed = 2;
            int status = 0;
            if (!waitBounded(pids[g], status, 60.0)) failed = true;
            if (WIFEXITED(status) && WEXITSTATUS(status) != 0) {
                std::fprintf(stderr, "crash_harness: %d games, round %d: game %zu exited with %d\n", games,
                             r + 1, g + 1, WEXITSTATUS(status));
                failed = true;
            }
        }
        const Start start = startGame(folder);
        const bool verified = !start.refused && start.saveNumber >= 0 && start.temporariesAfter == 0;
        // The last told save is on disk, or the one after it when its writer died writing it.
        const bool kept = best < 0 || start.saveNumber == best || start.saveNumber == best + 1;
        oneHolder += holders <= allowed;
        unverified += !verified;
        takenBack += verified && !kept;
        if (failed || holders > allowed || !verified || !kept) {
            ++wrong;
            std::fprintf(stderr,
                         "crash_harness: %d games, round %d: %d held the folder, the last told save %d, the "
                         "start loaded %d (refused: %s, temporaries left %d)%s\n",
                         games, r + 1, holders, best, start.saveNumber, start.refused ? "yes" : "no",
                         start.temporariesAfter, failed ? ", a game failed or hung" : "");
        }
    }
    std::printf(
        "crash harness: %d rounds of %d games at once on one folder (%d with one killed): one game at a time "
        "saved in %d, a file that did not verify %d times, progress taken back by an older record %d times\n",
        rounds, games, killed, oneHolder, unverified, takenBack);
    return wrong;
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
    const int signalsWrong = signalRuns(folder, std::max(10, kills / 5), random);
    const int rounds = std::max(5, kills / 10);
    const int sharedWrong = sharedRuns(folder, 2, rounds, random) + sharedRuns(folder, 4, rounds, random);
    std::filesystem::remove_all(folder, ec);
    std::filesystem::remove(folder + ".dump", ec);
    return anythingElse == 0 && signalsWrong == 0 && sharedWrong == 0 ? 0 : 1;
}
