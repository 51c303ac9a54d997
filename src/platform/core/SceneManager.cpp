/*
 * Keeps the list of scenes and moves the engine from one to another in two phases. A load request
 * just records what is wanted: a direct one sets the pending index, an asynchronous one joins a
 * queue that advance() moves forward. switchNow() then does the work: it finishes the preparation,
 * unloads, builds and tells the listeners. Both ways meet in the one pending index, so at most one
 * switch waits at a time.
 */
#include "platform/core/SceneManager.h"

#include <algorithm>
#include "platform/log/Trace.h"

#include "platform/core/Engine.h"
#include "platform/log/Log.h"

SceneManager& SceneManager::instance() {
    return Engine::current().scenes();
}

int SceneManager::addScene(std::string name, Builder builder, Preparation preparation) {
    scenes_.push_back({std::move(name), std::move(builder), std::move(preparation), 0});
    return static_cast<int>(scenes_.size()) - 1;
}

int SceneManager::buildIndexOf(std::string_view name) const {
    for (std::size_t i = 0; i < scenes_.size(); ++i) {
        if (scenes_[i].name == name) return static_cast<int>(i);
    }
    return -1;
}

std::string SceneManager::nameOf(int buildIndex) const {
    if (buildIndex < 0 || buildIndex >= sceneCount()) return {};
    return scenes_[buildIndex].name;
}

bool SceneManager::validIndex(int index, const char* caller) const {
    if (index >= 0 && index < sceneCount()) return true;
    Log::error(std::string(caller) + ": no scene at build index " + std::to_string(index) +
               " (the build list has " + std::to_string(sceneCount()) + ")");
    return false;
}

void SceneManager::loadScene(std::string_view name) {
    int index = buildIndexOf(name);
    if (index < 0) {
        Log::error("loadScene(): no scene named '" + std::string(name) + "' in the build list");
        return;
    }
    loadScene(index);
}

void SceneManager::loadScene(int buildIndex) {
    if (!validIndex(buildIndex, "loadScene()")) return;
    // The last call before the switch wins. While this is set, no asynchronous load can activate.
    pendingIndex_ = buildIndex;
}

std::shared_ptr<AsyncOperation> SceneManager::loadSceneAsync(std::string_view name) {
    int index = buildIndexOf(name);
    if (index < 0) {
        Log::error("loadSceneAsync(): no scene named '" + std::string(name) + "' in the build list");
        auto op = std::make_shared<AsyncOperation>();
        return op;  // never progresses; callers polling it wait harmlessly
    }
    return loadSceneAsync(index);
}

std::shared_ptr<AsyncOperation> SceneManager::loadSceneAsync(int buildIndex) {
    auto op = std::make_shared<AsyncOperation>();
    if (!validIndex(buildIndex, "loadSceneAsync()")) return op;
    op->sceneIndex_ = buildIndex;
    async_.push_back(op);
    return op;
}

int SceneManager::addLoadedListener(LoadedListener listener) {
    int id = nextListenerId_++;
    listeners_.emplace_back(id, std::move(listener));
    return id;
}

void SceneManager::removeLoadedListener(int id) {
    std::erase_if(listeners_, [&](auto& l) { return l.first == id; });
}

void SceneManager::prepare(Entry& entry, int maxSteps) {
    Preparation& p = entry.preparation;
    // stepsDone belongs to the scene and not to the load, so work done for one load is not
    // repeated by the next.
    for (int i = 0; i < maxSteps && entry.stepsDone < p.steps; ++i) {
        if (p.run) p.run(entry.stepsDone);
        ++entry.stepsDone;
    }
}

void SceneManager::advance(float unscaledDeltaSeconds) {
    if (async_.empty()) return;
    // With the default 0.3 s, a frame of 0.1 s adds 0.3, so 0.9 takes about three frames; a
    // setting of zero or less gets there in one.
    float step = asyncLoadSeconds > 0.0f ? unscaledDeltaSeconds / asyncLoadSeconds * 0.9f : 0.9f;
    for (auto& op : async_) {
        if (op->sceneIndex_ >= 0 && scenes_[op->sceneIndex_].preparation.steps > 0) {
            Entry& entry = scenes_[op->sceneIndex_];
            prepare(entry, 1);
            // The check for steps above zero keeps this from dividing by zero; one of 4 steps done
            // gives 0.225.
            op->progress_ = 0.9f * float(entry.stepsDone) / float(entry.preparation.steps);
        } else if (op->sceneIndex_ >= 0) {
            op->progress_ = std::min(0.9f, op->progress_ + step);
        }
        // One activation at a time, oldest first, as the loads were asked for.
        if (op->sceneIndex_ >= 0 && op->progress_ >= 0.9f && op->allowSceneActivation && pendingIndex_ < 0) {
            pendingIndex_ = op->sceneIndex_;
            // Below zero, so later passes leave this load alone until switchNow() finds it by this
            // value.
            op->sceneIndex_ = -2;  // marks the one that activates now
        }
    }
}

void SceneManager::switchNow() {
    int index = pendingIndex_;
    // Cleared before the builder and listeners run, so a load they ask for stays pending for the
    // next switch.
    pendingIndex_ = -1;
    if (index < 0 || index >= sceneCount()) return;
    // Runs just the rest: with 2 of 5 steps done, the remaining 3.
    prepare(scenes_[index], scenes_[index].preparation.steps);
    engine_.unloadSceneObjects();
    activeName_ = scenes_[index].name;
    activeIndex_ = index;
    ++loadCount_;
    recent_.push_back(activeName_);
    if (recent_.size() > kRecentScenes) recent_.pop_front();
    {
        // The inner block closes this scope before loads are marked done and listeners are called.
        Engine::BuildScope scope(engine_);
        if (scenes_[index].builder) scenes_[index].builder();
    }
    for (auto& op : async_) {
        if (op->sceneIndex_ == -2) {
            op->progress_ = 1.0f;
            op->done_ = true;
        }
    }
    std::erase_if(async_, [](auto& op) { return op->done_; });
    // Copy: a listener may add or remove listeners.
    Trace::event("scene.loaded",
                 {{"scene", std::string_view(activeName_)}, {"index", std::int64_t(activeIndex_)}});
    // A listener removed during this pass is still called, and one added waits for the next scene.
    auto listeners = listeners_;
    for (auto& [id, listener] : listeners) listener(activeName_, activeIndex_);
}
