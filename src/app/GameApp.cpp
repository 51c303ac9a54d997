#include "app/GameApp.h"

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/AutoPlayer.h"
#include "app/DumpSchedule.h"
#include "app/GenerateLevels.h"
#include "app/InputRecorder.h"
#include "app/InputScript.h"
#include "app/LevelCheck.h"
#include "app/ScratchFolder.h"
#include "app/ScreenOpener.h"
#include "app/ScriptPlayer.h"
#include "app/StateDump.h"
#include "app/WindowRunner.h"
#include "content/GameScenes.h"
#include "content/LevelCatalog.h"
#include "content/LevelFile.h"
#include "content/PlayScene.h"
#include "generator/LevelGenerator.h"
#include "kit/AccessPrefs.h"
#include "kit/GDK_Settings.h"
#include "kit/TextCatalog.h"
#include "platform/core/Engine.h"
#include "platform/log/Log.h"
#include "platform/log/Trace.h"
#include "platform/net/WebRequest.h"
#include "platform/storage/Application.h"
#include "platform/storage/Prefs.h"
#include "platform/ui/ScreenNotice.h"
#include "platform/ui/UiMotion.h"
#include "platform/ui/UiScale.h"
#include "shell/GDK_MainMenu.h"
#include "state/GameManager.h"
#include "state/Progress.h"
#include "state/SaveData.h"
#include "state/SaveLoadManager.h"
#include "state/SurvivalRun.h"

namespace {

// --level N: the run's progress is loaded now, and the play scene then builds level N. Only the record
// in memory changes: the player's save keeps its own level until the game itself saves.
void startAtLevel(int levelNumber) {
    GameManager::Instance().InitializeGame();
    Progress::playLevelUnsaved(levelNumber - 1);
}

constexpr const char* kSharedFolderNotice = "ANOTHER GAME IS OPEN: NO SAVING";

// The data folder for this game alone; false, said in a line, when another game plays on it and this
// one keeps its progress in memory.
bool claimDataFolder() {
    if (Application::claimDataFolder()) return true;
    Log::warning(Application::persistentDataPath() +
                 ": another game is playing on this folder; this one plays on without saving");
    return false;
}

int runHeadless(Engine& engine, const AppOptions& options, const WindowRunner::BeforeFrame& beforeFrame) {
    // --seconds bounds the run exactly; otherwise a script or autoplay runs until it is done, and a
    // plain run lasts the default time.
    std::optional<double> seconds = options.seconds;
    if (!seconds && !beforeFrame) seconds = GameApp::kDefaultHeadlessSeconds;
    long frames = seconds ? std::lround(*seconds / GameApp::kFrameSeconds) : -1;
    // No frame of a headless run is drawn, and neither dumps nor traces show particles or paper.
    engine.setFramesDrawn(false);
    for (long i = 0; (frames < 0 || i < frames) && !Application::quitRequested(); ++i) {
        float dt = GameApp::kFrameSeconds;
        bool more = beforeFrame ? beforeFrame(dt) : true;
        engine.tick(dt);  // the frame that takes the last events still runs
        if (!more && !options.seconds) break;
    }
    return 0;
}

}  // namespace

int GameApp::run(const AppOptions& options) {
    if (options.generate) return GenerateLevels::run(options);
    if (options.checkLevels)
        return options.checkFolder.empty() ? LevelCheck::run(options.dataDir)
                                           : LevelCheck::runFolder(options.checkFolder);
    // Refused now, before a window opens: at the close the whole session would be lost.
    if (!options.recordFile.empty()) {
        if (auto why = InputRecorder::cannotWrite(options.recordFile)) {
            std::fprintf(stderr, "waymark: --record: %s cannot be written: %s\n", options.recordFile.c_str(),
                         why->c_str());
            return 2;
        }
    }
    Inputs inputs;
    if (auto failed = readInputs(options, inputs)) return *failed;
    if (inputs.script) {
        auto player = std::make_shared<ScriptPlayer>(std::move(*inputs.script));
        int status = run(inputs.options, inputs.levels, [player](float& dt) {
            dt = player->frameSeconds(dt);
            return player->beforeFrame(dt);
        });
        if (!player->error().empty()) {
            std::fprintf(stderr, "waymark: %s: %s\n", options.scriptFile.c_str(), player->error().c_str());
            return 2;
        }
        return status;
    }
    if (options.autoplay) {
        // The bot's coins and levels are not the player's: unless a folder is named on the command line,
        // it plays in one of its own. $WAYMARK_DATA_DIR is where the player's own save lives, so it
        // does not count as naming one.
        AppOptions played = options;
        std::optional<ScratchFolder> scratch;
        if (played.dataDir.empty()) {
            std::string fault;
            scratch = ScratchFolder::make("autoplay", &fault);
            if (!scratch) {
                // Not a wrong flag (that is status 2): the run could not be made here.
                std::fprintf(stderr, "waymark: --autoplay: no folder for the games it plays: %s\n",
                             fault.c_str());
                return 1;
            }
            played.dataDir = scratch->path();
        }
        auto player = std::make_shared<AutoPlayer>(inputs.levels, options.autoplayFrom, options.autoplayTo);
        int status = run(played, inputs.levels, [player](float& dt) { return player->beforeFrame(dt); });
        if (status != 0) return status;
        return player->allWon() ? 0 : 1;
    }
    return run(options, inputs.levels, nullptr);
}

std::optional<int> GameApp::readInputs(const AppOptions& options, Inputs& inputs) {
    if (!options.scriptFile.empty() && options.autoplay) {
        std::fprintf(stderr, "waymark: --script and --autoplay cannot be used together\n");
        return 2;
    }
    // A broken level must not be played silently broken: the game does not start.
    LevelCatalog::Loaded catalog = LevelCatalog::loadAll();
    if (catalog.error) {
        std::fprintf(stderr, "waymark: %s\n", catalog.error->c_str());
        return 2;
    }
    inputs.levels = std::move(catalog.levels);
    if (!options.levelFile.empty()) {
        // One level file in normal play: whichever level the save or --level points at is this one.
        LevelFile::Result file = LevelFile::load(options.levelFile);
        if (!file.ok()) {
            std::fprintf(stderr, "waymark: --level-file: %s\n", file.error().c_str());
            return 2;
        }
        for (LevelSpec& level : inputs.levels) level = file.spec();
    }
    inputs.options = options;
    if (options.scriptFile.empty()) return std::nullopt;
    auto script = InputScript::load(options.scriptFile);
    if (!script.ok()) {
        std::fprintf(stderr, "waymark: %s\n", script.error().c_str());
        return 2;
    }
    inputs.script = script.script();
    // A recording says how its session began; what the command line says wins.
    if (!inputs.options.level && inputs.script->startLevel) inputs.options.level = inputs.script->startLevel;
    if (inputs.script->largeText) inputs.options.largeText = true;
    if (inputs.script->reducedMotion) inputs.options.reducedMotion = true;
    if (inputs.options.adsText.empty() && !inputs.script->ads.empty()) {
        AdSettings::parse(inputs.script->ads, inputs.options.ads);
        inputs.options.adsText = inputs.script->ads;
    }
    return std::nullopt;
}

std::optional<int> GameApp::startScenes(Engine& engine, const AppOptions& options,
                                        std::vector<LevelSpec> levels) {
    AdSettings::current() = options.ads;
    // Before the first scene asks for a text.
    if (!options.language.empty()) TextCatalog::setFlagLanguage(options.language);
    if (options.locales) {
        std::vector<std::string> locales;
        std::size_t start = 0;
        while (start <= options.locales->size()) {
            const std::size_t end = std::min(options.locales->find(',', start), options.locales->size());
            if (end > start) locales.push_back(options.locales->substr(start, end - start));
            start = end + 1;
        }
        TextCatalog::setSystemLocales(std::move(locales));
    }
    SurvivalLevels::setMaker(survivalLevelMaker());
    if (options.date) SurvivalRun::setDate(*options.date);
    GameScenes::registerAll(engine.scenes(), std::move(levels));
    if (!options.scene.empty() && engine.scenes().buildIndexOf(options.scene) < 0) {
        std::string names;
        for (int i = 0; i < engine.scenes().sceneCount(); ++i) {
            names += (i ? ", " : "") + engine.scenes().nameOf(i);
        }
        std::fprintf(stderr, "waymark: --scene: no scene named \"%s\" (there are %s)\n",
                     options.scene.c_str(), names.c_str());
        return 2;
    }
    // The progress is read as the program starts, whichever scene opens first.
    GameManager::Instance().InitializeGame();
    // Before the first screen builds: the screens read the text size as they are made.
    AccessPrefs::applyStored();
    if (options.largeText) UiScale::setLarge(true);
    if (options.reducedMotion) UiMotion::setReduced(true);
    if (options.level) {
        startAtLevel(*options.level);
    } else if (options.autoplay) {
        startAtLevel(options.autoplayFrom);
    }
    const bool launchRoad = options.launchRoad();
    GDK_MainMenu::setShellShown(launchRoad);
    // Straight into play, as a player going on from a level would: the play screen at once.
    if (!launchRoad) GameManager::Instance().ContinuesGame = true;
    if (!options.promoCaFile.empty()) WebRequestSettings::current().caFile = options.promoCaFile;
    if (!options.promoUrl.empty()) GDK_Settings::SetFileURL(options.promoUrl);
    if (launchRoad) {
        engine.scenes().loadScene(0);
    } else if (options.scene.empty()) {
        engine.scenes().loadScene(PlayScene::kName);
    } else {
        engine.scenes().loadScene(options.scene);
    }
    engine.scenes().switchNow();
    if (!options.openScreen.empty()) {
        GameObject::create("ScreenOpener").addComponent<ScreenOpener>().screen = options.openScreen;
    }
    return std::nullopt;
}

SurvivalLevelMaker GameApp::survivalLevelMaker() {
    // A level made on the device and proven by the game before it is shown; when none is proven within
    // the budget, SurvivalLevels plays a hand-made level of about that difficulty (these, set by the
    // scenes) and says so.
    return [](std::uint64_t seed, int difficulty) -> std::optional<LevelSpec> {
        std::optional<GeneratedLevel> made = makeProvenLevel(seed, difficulty, kSurvivalBudgetMs);
        if (!made) return std::nullopt;
        return std::move(made->level);
    };
}

int GameApp::run(const AppOptions& options, std::vector<LevelSpec> levels,
                 const WindowRunner::BeforeFrame& beforeFrame) {
    auto terminal = std::make_shared<TerminalLogSink>(isatty(STDERR_FILENO) != 0);
    Log::addSink(terminal);
    int status = 0;
    {
        // A headless run ends on SIGTERM, SIGHUP or SIGINT as a window closed does: the frame, the saves,
        // the dump, and then the status that says which signal it was.
        std::optional<Application::EndSignals> endSignals;
        if (options.headless) endSignals.emplace();
        Engine engine({.dataDir = options.dataDir});
        // What is there only to be seen is not made for a run that never draws (see runHeadless).
        engine.setFramesDrawn(!options.headless);
        std::string traceFault;
        if (!options.traceFile.empty() && !Trace::toFile(options.traceFile, &traceFault)) {
            std::fprintf(stderr, "waymark: --trace: %s cannot be written (%s)\n", options.traceFile.c_str(),
                         traceFault.c_str());
            Log::removeSink(terminal);
            return 2;
        }
        const bool shared = !claimDataFolder();
        // Saves and preferences asked for in a frame are written off it; every one has landed before the
        // run ends. A traced run writes them in the frame, so their lines come in the same place every run.
        SaveLoadManager::SaveInBackground(options.traceFile.empty());
        Prefs::writeInBackground(options.traceFile.empty());
        if (auto failed = startScenes(engine, options, std::move(levels))) {
            Log::removeSink(terminal);
            return *failed;
        }
        if (shared && !options.headless) ScreenNotice::show(kSharedFolderNotice);
        std::shared_ptr<bool> snapshotFailed;
        if (!options.dumpAt.empty()) {
            GameObject& o = GameObject::create("DumpSchedule");
            keepAcrossLoads(o);
            auto& schedule = o.addComponent<DumpSchedule>();
            schedule.file = options.dumpFile;
            schedule.times = options.dumpAt;
            snapshotFailed = schedule.failed;
        }

        std::optional<int> windowed;
        std::optional<InputRecorder> recorder;
        if (!options.recordFile.empty())
            recorder.emplace().startedWith(options.level, options.adsText, AccessPrefs::largeText(),
                                           AccessPrefs::reducedMotion());
        if (!options.headless) {
            windowed = WindowRunner::run(engine, options, beforeFrame, recorder ? &*recorder : nullptr);
            if (!windowed && recorder) {
                std::fprintf(stderr, "waymark: --record needs a window and none can be opened here\n");
                windowed = 1;
            } else if (!windowed) {
                std::fprintf(stderr, "waymark: no window can be opened here; running headless\n");
            }
        }
        if (!windowed && !endSignals) endSignals.emplace();
        status = windowed ? *windowed : runHeadless(engine, options, beforeFrame);
        if (recorder && recorder->frames() > 0 && !recorder->write(options.recordFile) && status == 0)
            status = 1;
        SaveLoadManager::FinishSaving();
        if (!options.traceFile.empty()) {
            if (!Trace::stop()) {
                std::fprintf(stderr, "waymark: --trace: %s could not be written whole\n",
                             options.traceFile.c_str());
                if (status == 0) status = 1;
            }
        }
        if (snapshotFailed && *snapshotFailed && status == 0) status = 1;

        if (!options.dumpFile.empty() && !StateDump::write(engine, options.dumpFile) && status == 0)
            status = 1;
        // The log said why; a run whose progress did not reach the disk must not look like a good one.
        if (status == 0 && SaveLoadManager::AnySaveFailed()) {
            std::fprintf(stderr, "waymark: progress of this run could not be saved (see above)\n");
            status = 1;
        }
        if (status == 0 && Prefs::unsaved()) {
            std::fprintf(stderr, "waymark: a preference of this run could not be saved (see above)\n");
            status = 1;
        }
        if (const int signal = endSignals ? Application::endSignal() : 0) {
            std::fprintf(stderr, "waymark: ended by signal %d (%s)\n", signal, strsignal(signal));
            status = 128 + signal;
        }
    }
    Log::removeSink(terminal);
    return status;
}
