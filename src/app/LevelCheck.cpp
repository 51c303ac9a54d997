/*
 * Two ways to prove levels share one table format and one set of exit statuses. The built-in
 * catalog is loaded in full first, and only if each file parses does a second pass play the
 * levels, each through an AutoPlayer driving an engine tick by tick. The folder variant instead
 * reads, plays and prints one file at a time through HeadlessLevel, so a broken file does not keep
 * the others from being played. Both compare the coins and keys collected with those the spec
 * expects.
 */
#include "app/LevelCheck.h"

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>

#include "app/AutoPlayer.h"
#include "app/FreshRun.h"
#include "app/GameApp.h"
#include "app/ScratchFolder.h"
#include "content/HeadlessLevel.h"
#include "content/LevelCatalog.h"
#include "content/LevelFile.h"
#include "platform/storage/FileSystem.h"

namespace {

// Plays one level's solution in a fresh game; the level manager builds it from the saved index.
AutoPlayer::LevelResult play(const std::vector<LevelSpec>& levels, int levelNumber,
                             const std::string& dataDir) {
    // The saved index counts from 0 while level numbers count from 1, so level 1 is started with
    // savedLevel 0.
    auto engine = FreshRun::start({.dataDir = dataDir, .savedLevel = levelNumber - 1});
    FreshRun::openPlayScene(*engine, levels);
    AutoPlayer player(levels, levelNumber, levelNumber, nullptr);
    // A bound on frames, five game seconds past the player's own time limit, so a player that
    // keeps asking for frames cannot hang the check.
    long limit = static_cast<long>((AutoPlayer::kLevelTimeLimitSeconds + 5.0) / GameApp::kFrameSeconds);
    // The player acts before the tick, so its input is in place for that frame; once it returns
    // false no further frame runs.
    for (long i = 0; i < limit && player.beforeFrame(GameApp::kFrameSeconds); ++i)
        engine->tick(GameApp::kFrameSeconds);
    // Reached when the frame bound ends the loop before the player has recorded a result. The
    // level then counts as not won, and front() is not called on an empty list.
    if (player.results().empty()) return {levelNumber, false, 0.0, 0, 0};
    return player.results().front();
}

}  // namespace

int LevelCheck::run(const std::string& dataDir, std::FILE* out) {
    std::string folder = LevelCatalog::folder();
    std::vector<LevelSpec> levels;
    std::fprintf(out, "level  file     %-16s vehicles  result   seconds  coins  keys\n", "name");
    bool broken = false;
    for (int n = 1; n <= LevelCatalog::kLevelCount; ++n) {
        auto result = LevelFile::load(FileSystem::join(folder, LevelCatalog::fileName(n)));
        if (!result.ok()) {
            std::fprintf(out, "%5d  %s  INVALID: %s\n", n, LevelCatalog::fileName(n).c_str(),
                         result.error().c_str());
            broken = true;
            // A placeholder keeps level n at index n - 1. No game reads it, since one broken file
            // ends the run after this loop.
            levels.emplace_back();
            continue;
        }
        levels.push_back(result.spec());
    }
    // All broken files have been listed by now, and no game has been started or folder made.
    if (broken) return 2;

    // The games played here keep quiet; the table says what happened. Their saves go to a private
    // folder of this check, removed at its end (one that a killed check left behind goes at the next),
    // or, with --data-dir, to a folder of the check's own in it, kept for a look afterwards.
    std::optional<ScratchFolder> scratchFolder;
    std::string scratch = FileSystem::join(dataDir, kKeptFolder);
    if (dataDir.empty()) {
        std::string fault;
        scratchFolder = ScratchFolder::make("check-levels", &fault);
        if (!scratchFolder) {
            // Not a level's fault (that is status 2): the check could not be run here.
            std::fflush(out);
            std::fprintf(stderr, "waymark: --check-levels: no folder for the games it plays: %s\n",
                         fault.c_str());
            return 1;
        }
        // The scratchFolder object must outlive the loop below: its destructor removes the folder,
        // this subfolder included, on return.
        scratch = FileSystem::join(scratchFolder->path(), "game");
    }
    bool failed = false;
    for (int n = 1; n <= LevelCatalog::kLevelCount; ++n) {
        const LevelSpec& spec = levels[n - 1];
        AutoPlayer::LevelResult r = play(levels, n, scratch);
        // Winning is not enough. A level won with 3 coins where 4 are expected prints MISMATCH
        // with 3/4, and the run returns 1.
        bool asExpected = r.won && r.coins == spec.expectedCoins && r.keys == spec.expectedKeys;
        failed = failed || !asExpected;
        std::string verdict = !r.won ? "NOT WON" : asExpected ? "ok" : "MISMATCH";
        // The name is padded and also cut to 16 characters, so a long one does not push the later
        // columns out of line.
        std::fprintf(out, "%5d  %s  %-16.16s %8zu  %-8s %7.2f  %2d/%-2d  %d/%d\n", n,
                     LevelCatalog::fileName(n).c_str(), spec.name.c_str(), spec.vehicles.size(),
                     verdict.c_str(), r.seconds, r.coins, spec.expectedCoins, r.keys, spec.expectedKeys);
    }
    std::fprintf(out, "%s\n", failed ? "some levels failed" : "all 30 levels valid and won");
    return failed ? 1 : 0;
}

int LevelCheck::runFolder(const std::string& folder, std::FILE* out) {
    std::vector<std::string> files;
    std::error_code fault;
    // Errors go into fault instead of being thrown, both on opening the folder and on each step.
    // After a failure partway the names gathered so far are dropped and the status is 2.
    for (std::filesystem::directory_iterator it(folder, fault), end; !fault && it != end;
         it.increment(fault)) {
        std::error_code ignored;
        // The extension must match exactly, so "A.JSON" is passed over. A directory named like a
        // level file is too, as is an entry whose type cannot be read.
        if (it->path().extension() == ".json" && it->is_regular_file(ignored))
            files.push_back(it->path().string());
    }
    if (fault) {
        std::fprintf(stderr, "waymark: --check-levels: %s: %s\n", folder.c_str(), fault.message().c_str());
        return 2;
    }
    if (files.empty()) {
        std::fprintf(stderr, "waymark: --check-levels: %s: no level files (*.json) there\n", folder.c_str());
        return 2;
    }
    // Directory order is unspecified, so sorting keeps the table the same between runs. The order
    // is by characters: "10.json" comes before "2.json", and the first column is the place in this
    // order.
    std::sort(files.begin(), files.end());
    std::fprintf(out, "level  file     %-16s vehicles  result   seconds  coins  keys\n", "name");
    bool broken = false, failed = false;
    for (std::size_t n = 1; n <= files.size(); ++n) {
        const std::string name = std::filesystem::path(files[n - 1]).filename().string();
        auto result = LevelFile::load(files[n - 1]);
        if (!result.ok()) {
            std::fprintf(out, "%5zu  %s  INVALID: %s\n", n, name.c_str(), result.error().c_str());
            broken = true;
            continue;
        }
        const LevelSpec& spec = result.spec();
        const HeadlessLevel::Outcome r = HeadlessLevel::play(spec);
        const bool asExpected = r.proven(spec);
        failed = failed || !asExpected;
        const std::string verdict = !r.won ? "NOT WON" : asExpected ? "ok" : "MISMATCH";
        std::fprintf(out, "%5zu  %s  %-16.16s %8zu  %-8s %7.2f  %2d/%-2d  %d/%d\n", n, name.c_str(),
                     spec.name.c_str(), spec.vehicles.size(), verdict.c_str(), r.seconds, r.coins,
                     spec.expectedCoins, r.keys, spec.expectedKeys);
    }
    // A broken file outweighs a lost level: with one of each, both rows are printed and the status
    // is 2.
    if (broken) {
        std::fprintf(out, "some level files are broken\n");
        return 2;
    }
    if (failed) {
        std::fprintf(out, "some levels failed\n");
    } else {
        std::fprintf(out, "all %zu levels valid and won\n", files.size());
    }
    return failed ? 1 : 0;
}
