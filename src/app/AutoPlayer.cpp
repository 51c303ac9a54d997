/*
 * Steps through a range of levels as a state machine, driven by beforeFrame. WaitForLevel holds
 * until a new scene load has a started game with nothing covering it; beginLevel then turns the
 * level's solution into an input script. Playing feeds that script, notes the win and taps through
 * the result screen. A changed scene load count or the time limit ends the level in finishLevel,
 * which records the result and picks the next phase.
 */
#include "app/AutoPlayer.h"

#include "app/ScriptPlayer.h"
#include "content/LevelBuilder.h"
#include "gameplay/levelManagers.h"
#include "platform/ads/AdTestCard.h"
#include "platform/core/Engine.h"
#include "platform/ui/ScreenFader.h"
#include "rewards/gameHander.h"
#include "state/Progress.h"
#include "state/SaveData.h"
#include "state/SaveLoadManager.h"

AutoPlayer::AutoPlayer(std::vector<LevelSpec> levels, int from, int to, std::FILE* out)
    : levels_(std::move(levels)), next_(from), last_(to), out_(out) {}

// With no results the answer is false, so a run whose first level number lies past the last level
// does not count as won.
bool AutoPlayer::allWon() const {
    if (results_.empty()) return false;
    for (auto& r : results_) {
        if (!r.won) return false;
    }
    return true;
}

std::string AutoPlayer::line(const LevelResult& r) {
    char buf[96];
    std::snprintf(buf, sizeof buf, "level %02d  %-7s %6.2f s  coins %d  keys %d", r.levelNumber,
                  r.won ? "won" : "NOT WON", r.seconds, r.coins, r.keys);
    // Won on the board is not kept on the disk: a player would lose it at the next start.
    return std::string(buf) + (r.saved ? "" : "  (progress not saved)");
}

void AutoPlayer::beginLevel() {
    const LevelSpec& spec = levels_[static_cast<std::size_t>(next_ - 1)];
    InputScript script;
    // Stroke times are on the unscaled clock: the first press comes one frame from now, and each
    // later stroke starts two frames after the time addStroke returned.
    double t = Time::unscaledTime() + InputScript::kFrameSeconds;
    for (const RouteSpec& stroke : spec.solution) {
        std::vector<glm::vec3> points = stroke.points;
        // The press lands on the top of the vehicle's start point.
        points.front().y = LevelBuilder::kPadHeight;
        t = script.addStroke(points, t, InputScript::kFrameSeconds) + 2 * InputScript::kFrameSeconds;
    }
    player_.play(std::move(script), 0.0);
    startTime_ = Time::time();
    sawWin_ = false;
    pressedNext_ = false;
    phase_ = Phase::Playing;
}

void AutoPlayer::finishLevel(bool won) {
    LevelResult r;
    r.levelNumber = next_;
    r.won = won;
    r.seconds = Time::time() - startTime_;
    r.coins = coinsAtWin_;
    r.keys = keysAtWin_;
    // Not waiting for the disk: the next level plays while this one's saves land. A fault the writer
    // reports later marks the lines from then on, and the run's exit status says it in any case.
    r.saved = !SaveLoadManager::AnySaveFailedSoFar();
    results_.push_back(r);
    if (out_) {
        std::fprintf(out_, "%s\n", line(r).c_str());
        std::fflush(out_);
    }
    // next_ counts from 1 and the saved level from 0, so after failing level 7, setLevel(7) picks
    // level 8. A won level needs no load here: it only gets this far once a new scene has loaded.
    if (!won && next_ < last_) {
        // Skip it as the player would: the next level, saved, and the play scene again.
        Progress::setLevel(next_);
        SceneManager::instance().loadScene("Level1");
    }
    ++next_;
    phase_ = next_ > last_ ? Phase::Done : Phase::WaitForLevel;
}

namespace {
bool shown(const char* name) {
    GameObject* o = GameObject::find(name);
    return o && o->activeInHierarchy();
}
}  // namespace

// Deals with one obstacle a frame and still answers false on that frame, so the next one looks
// again before the level begins.
bool AutoPlayer::clearStartScreens() {
    // The fader's curtain takes every press until the new level is uncovered.
    if (auto* fader = findObjectOfType<ScreenFader>(true);
        fader && (fader->busy() || fader->coverage() > 0.0f))
        return false;
    if (AdTestCard* card = AdTestCard::showing()) {
        card->close();
        return false;
    }
    if (shown("NewEnvironmentGiftScreen")) {
        gameHander* flow = gameHander::Instance();
        if (flow && !flow->leaving()) ScriptPlayer::tapButton("ChestsCloseButton");
        return false;
    }
    return true;
}

void AutoPlayer::moveOn() {
    if (pressedNext_ || Time::time() - winTime_ < kResultWatchSeconds) return;
    if (AdTestCard* card = AdTestCard::showing()) {
        card->close();
        return;
    }
    for (const char* decline : {"SurpriseNoThanksButton", "UnlockNoThanksButton"}) {
        if (shown(decline)) {
            ScriptPlayer::tapButton(decline);
            return;
        }
    }
    // Stays false until tapButton returns true, so the tap is tried again on later frames; after
    // that moveOn leaves the screen alone.
    pressedNext_ = ScriptPlayer::tapButton("nothanksButton");
}

bool AutoPlayer::beforeFrame(float frameSeconds) {
    SceneManager& scenes = SceneManager::instance();
    switch (phase_) {
        case Phase::WaitForLevel: {
            gameHander* flow = gameHander::Instance();
            // sceneLoads_ holds the count the last level was played under, which keeps its scene
            // from being taken for the next level; the initial -1 lets the first one through.
            if (scenes.loadCount() == sceneLoads_ || !flow || !flow->GameStart || !levelManagers::Instance())
                break;
            if (!clearStartScreens()) break;
            sceneLoads_ = scenes.loadCount();
            if (next_ < 1 || next_ > static_cast<int>(levels_.size())) {
                phase_ = Phase::Done;
                break;
            }
            beginLevel();
            [[fallthrough]];
        }
        case Phase::Playing: {
            player_.beforeFrame(frameSeconds);
            gameHander* flow = gameHander::Instance();
            if (flow && flow->gameComplete && !sawWin_) {
                sawWin_ = true;
                // Copied at the win because finishLevel runs after the next scene has loaded.
                coinsAtWin_ = flow->TotalcoinsCollected;
                keysAtWin_ = flow->totalkeyscollected;
                winTime_ = Time::time();
            }
            if (sawWin_ && scenes.loadCount() == sceneLoads_) moveOn();
            if (scenes.loadCount() != sceneLoads_) {
                finishLevel(sawWin_);
            } else if (Time::time() - startTime_ > kLevelTimeLimitSeconds) {
                // The limit also covers the result screen: a win with no new scene within 60 s is
                // reported as not won.
                coinsAtWin_ = flow ? flow->TotalcoinsCollected : 0;
                keysAtWin_ = flow ? flow->totalkeyscollected : 0;
                finishLevel(false);
            }
            break;
        }
        case Phase::Done:
            break;
    }
    return phase_ != Phase::Done;
}
