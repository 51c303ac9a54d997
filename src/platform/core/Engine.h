#pragma once
// Engine: owns the objects, the clock, the scenes, the routines and the subsystems, and runs the
// frame loop. One `tick(dt)` is one frame:
//   1. fixed steps while the scaled clock holds one: fixedUpdate() everywhere, then each system's
//      fixedStep() (physics steps and reports triggers and collisions there)
//   2. input is sampled, work posted to MainThread runs
//   3. start() for components not yet started, then update() everywhere
//   4. timed routines resume
//   5. lateUpdate(), then drawing
//   6. end of frame: deferred destroys, then a requested scene change
// Components not yet started are started before step 1 too, so no fixedUpdate() comes before start().
// Hooks run in creation order. Headless runs and tests drive tick() with a fixed frame time.
// Each engine owns a RunContext, the run's own state (random source, main-thread queue, screen, device,
// data paths, prefs, the game's run-wide records): a new engine is a fresh world.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/EngineSystem.h"
#include "platform/core/GameObject.h"
#include "platform/core/RoutineScheduler.h"
#include "platform/core/RunContext.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Template.h"
#include "platform/core/Time.h"

class Engine {
public:
    // The save folder, data root and seed of the run; the rest of the world starts as at launch.
    using Options = RunContext::Options;
    explicit Engine(Options options = {});
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // The engine that game code talks to; the most recently made one that still lives.
    static Engine& current();
    static Engine* currentOrNull();

    void tick(float deltaSeconds);

    RunContext& context() { return context_; }
    TimeState& timeState() { return time_; }
    SceneManager& scenes() { return scenes_; }
    RoutineScheduler& routines() { return routines_; }

    // Objects and their lifetime.
    GameObject& createObject(std::string name);
    void destroy(Object& target, float delaySeconds = 0.0f);
    void destroyImmediate(Object& target);
    void keepAcrossLoads(GameObject& object);
    // Every live object in creation order; destroyed slots are skipped by the helpers below.
    const std::vector<std::unique_ptr<GameObject>>& objects() const { return objects_; }
    std::size_t objectCount() const;

    template <class T>
    T* findObjectOfType(bool includeInactive = false) const;
    template <class T>
    std::vector<T*> findObjectsOfType(bool includeInactive = false) const;
    GameObject* find(std::string_view name) const;
    GameObject* findWithTag(std::string_view tag) const;
    std::vector<GameObject*> findObjectsWithTag(std::string_view tag) const;

    // The subsystem of type T, made on first use.
    template <class T>
    T& system();
    template <class T>
    T* findSystem() const;

    // While a build scope is open, awake() waits until the outermost scope closes, then runs in
    // creation order: a scene or a template is awake only once it is whole.
    class BuildScope {
    public:
        explicit BuildScope(Engine& engine);
        ~BuildScope();
        BuildScope(const BuildScope&) = delete;
        BuildScope& operator=(const BuildScope&) = delete;

    private:
        Engine& engine_;
    };

    // Open while physics sends its trigger and collision calls: destroyImmediate() is refused
    // there (it becomes a destroy()). Scopes nest.
    class CallbackScope {
    public:
        explicit CallbackScope(Engine& engine) : engine_(engine) { ++engine_.callbackDepth_; }
        ~CallbackScope() { --engine_.callbackDepth_; }
        CallbackScope(const CallbackScope&) = delete;
        CallbackScope& operator=(const CallbackScope&) = delete;

    private:
        Engine& engine_;
    };
    bool inCallback() const { return callbackDepth_ > 0; }

    // Whether a frame of this run can ever be drawn. A headless run says before its first frame that
    // none can; what is there only to be seen (particles, the UI's flying paper) then does no work.
    // Tests and windowed runs keep the default: drawn.
    void setFramesDrawn(bool drawn) { framesDrawn_ = drawn; }
    bool framesDrawn() const { return framesDrawn_; }

private:
    int callbackDepth_ = 0;  // open callback scopes
    bool framesDrawn_ = true;
    friend class GameObject;
    friend class Component;
    friend class SceneManager;

    enum HookList { UpdateList, FixedList, LateList, HookListCount };

    void registerComponent(Component& c);
    void wake(Component& c);
    void enableComponent(Component& c);
    void disableComponent(Component& c);
    void onActiveChanged(GameObject& object, bool nowActive);
    void flushAwake();
    void runStarts();
    // The start queue's order, as an object so that the heap's steps inline it.
    struct LaterInOrder {
        bool operator()(const Component* a, const Component* b) const { return a->order_ > b->order_; }
    };
    void runHook(HookList list);
    void destroyObjectNow(GameObject& object);
    void destroyComponentNow(Component& c);
    void detachFromLists(Component& c);
    void processDeferredDestroys();
    void unloadSceneObjects();
    void compact();
    EngineSystem* addSystem(std::size_t slot, std::unique_ptr<EngineSystem> system);
    // A small number for each system type, the same in every engine: its place in systemBySlot_.
    // Systems are asked for many times a frame (every Input call asks for the input system).
    static std::size_t nextSystemSlot();
    template <class T>
    static std::size_t systemSlot() {
        static const std::size_t slot = nextSystemSlot();
        return slot;
    }
    void sortSystems();
    // Walks the systems present when the phase began, by index, so one made meanwhile cannot break it.
    template <class F>
    void forEachSystem(F&& f) {
        const std::size_t count = systemOrder_.size();
        for (std::size_t i = 0; i < count; ++i) f(*systemOrder_[i]);
    }

    RunContext context_;  // first made, last gone: objects still reach the run's state as they go
    TimeState time_;
    SceneManager scenes_;
    RoutineScheduler routines_;
    std::vector<std::unique_ptr<GameObject>> objects_;
    std::vector<Component*> lists_[HookListCount];
    bool listsDirty_ = false;
    // Components that became able to start (awake, enabled, active) and have not started: a heap,
    // lowest order_ on top. Only these are looked at before a frame, not every one never started
    // (a hidden pooled object may wait for the whole run).
    std::vector<Component*> startQueue_;
    // Those a start pass leaves to the next one; kept with its room.
    std::vector<Component*> startsPassed_;
    std::uint64_t nextOrder_ = 0;
    std::vector<Ref<Component>> pendingAwake_;
    // The batches flushAwake() is waking, one per depth of flushes inside flushes, each kept with its room
    // (and at a stable address: a deeper flush may add one) so that waking a copy makes no allocation.
    std::vector<std::unique_ptr<std::vector<Ref<Component>>>> awakeBatches_;
    std::size_t awakeDepth_ = 0;
    int buildDepth_ = 0;
    std::vector<Ref<Object>> pendingDestroy_;
    struct TimedDestroy {
        Ref<Object> target;
        double atTime;
    };
    std::vector<TimedDestroy> timedDestroy_;
    std::vector<std::pair<std::size_t, std::unique_ptr<EngineSystem>>>
        systems_;  // slot, system; in making order
    std::vector<EngineSystem*> systemBySlot_;
    std::vector<EngineSystem*> systemOrder_;
    bool systemsUnsorted_ = false;
    bool inTick_ = false;
    bool shuttingDown_ = false;
};

// The game-facing forms of the engine's object calls, on the current engine.
void destroy(Object& target, float delaySeconds = 0.0f);
void destroy(Object* target, float delaySeconds = 0.0f);
void destroyImmediate(Object& target);
void keepAcrossLoads(GameObject& object);

template <class T>
T* findObjectOfType(bool includeInactive = false) {
    return Engine::current().findObjectOfType<T>(includeInactive);
}

template <class T>
std::vector<T*> findObjectsOfType(bool includeInactive = false) {
    return Engine::current().findObjectsOfType<T>(includeInactive);
}

template <class T>
T* Engine::findObjectOfType(bool includeInactive) const {
    for (auto& o : objects_) {
        if (!o || o->destroying_ || (!includeInactive && !o->activeInHierarchy_)) continue;
        if (auto* c = o->getComponent<T>()) return c;
    }
    return nullptr;
}

template <class T>
std::vector<T*> Engine::findObjectsOfType(bool includeInactive) const {
    std::vector<T*> out;
    for (auto& o : objects_) {
        if (!o || o->destroying_ || (!includeInactive && !o->activeInHierarchy_)) continue;
        for (T* c : o->getComponents<T>()) out.push_back(c);
    }
    return out;
}

template <class T>
T& Engine::system() {
    if (T* s = findSystem<T>()) return *s;
    return static_cast<T&>(*addSystem(systemSlot<T>(), std::make_unique<T>()));
}

template <class T>
T* Engine::findSystem() const {
    const std::size_t slot = systemSlot<T>();
    return slot < systemBySlot_.size() ? static_cast<T*>(systemBySlot_[slot]) : nullptr;
}
