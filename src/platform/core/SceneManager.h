#pragma once
// SceneManager: the build list of named scene builders and the switch between them. A load asked
// for during a frame happens at the end of it: the old scene's objects go (all but those kept across
// loads), the builder creates the new ones in its fixed order, then they wake in creation order.
// A scene may bring a preparation: the pieces of work its builder needs ready (level templates, ...),
// done once per run. An asynchronous load does one piece a frame and reports progress by the pieces
// done; a scene without one reaches 0.9 over asyncLoadSeconds. A synchronous load does what is left
// at once.

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class Engine;

class AsyncOperation {
public:
    float progress() const { return progress_; }
    bool isDone() const { return done_; }
    // While false the load stops at 0.9 and the scene is not switched.
    bool allowSceneActivation = true;

private:
    friend class SceneManager;
    float progress_ = 0.0f;
    bool done_ = false;
    int sceneIndex_ = -1;
};

// The pieces of work a scene's builder needs ready: step 0 .. steps - 1, each run once, in order.
struct ScenePreparation {
    int steps = 0;
    std::function<void(int step)> run;
};

class SceneManager {
public:
    using Builder = std::function<void()>;
    using Preparation = ScenePreparation;
    using LoadedListener = std::function<void(const std::string& sceneName, int buildIndex)>;

    explicit SceneManager(Engine& engine) : engine_(engine) {}

    static SceneManager& instance();

    // Appends to the build list; the position is the scene's build index.
    int addScene(std::string name, Builder builder, Preparation preparation = {});
    int sceneCount() const { return static_cast<int>(scenes_.size()); }
    int buildIndexOf(std::string_view name) const;
    std::string nameOf(int buildIndex) const;

    void loadScene(std::string_view name);
    void loadScene(int buildIndex);
    std::shared_ptr<AsyncOperation> loadSceneAsync(std::string_view name);
    std::shared_ptr<AsyncOperation> loadSceneAsync(int buildIndex);

    const std::string& activeSceneName() const { return activeName_; }
    int activeSceneIndex() const { return activeIndex_; }
    // Counts scene builds in this run; handy to tell one visit of a scene from the next.
    int loadCount() const { return loadCount_; }
    // The names of the last kRecentScenes scenes built, oldest first (for the state dump and tests).
    const std::deque<std::string>& recentScenes() const { return recent_; }
    static constexpr std::size_t kRecentScenes = 32;

    // Called after each scene is built and awake; returns an id for removeLoadedListener.
    int addLoadedListener(LoadedListener listener);
    void removeLoadedListener(int id);

    // Game time an asynchronous load takes to reach 0.9.
    float asyncLoadSeconds = 0.3f;

    // Frame loop: advances asynchronous loads, then switches scene if one is due.
    void advance(float unscaledDeltaSeconds);
    bool switchDue() const { return pendingIndex_ >= 0; }
    void switchNow();

private:
    struct Entry {
        std::string name;
        Builder builder;
        Preparation preparation;
        int stepsDone = 0;
    };
    void prepare(Entry& entry, int maxSteps);
    bool validIndex(int index, const char* caller) const;

    Engine& engine_;
    std::vector<Entry> scenes_;
    std::string activeName_;
    int activeIndex_ = -1;
    int pendingIndex_ = -1;
    int loadCount_ = 0;
    std::deque<std::string> recent_;
    std::vector<std::shared_ptr<AsyncOperation>> async_;
    std::vector<std::pair<int, LoadedListener>> listeners_;
    int nextListenerId_ = 1;
};
