#include "platform/core/Engine.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <utility>

#include "platform/log/Log.h"

namespace {
// Engines that live, oldest first; the newest is the current one.
std::vector<Engine*> liveEngines;
Engine* currentEngine = nullptr;

void makeCurrent(Engine* engine) {
    currentEngine = engine;
    RunContext::setCurrent(engine ? &engine->context() : nullptr);
}

// Sums of float frame times drift; a step due "now" must not slip to the next frame.
constexpr double kClockSlack = 1e-7;
}  // namespace

namespace {
// Room for the components of a level that wait for their start, and for a burst of pieces shown at
// once, so that neither grows the queue in the middle of play.
constexpr std::size_t kStartQueueRoom = 8192;
}  // namespace

Engine::Engine(Options options) : context_(std::move(options)), scenes_(*this) {
    startQueue_.reserve(kStartQueueRoom);
    startsPassed_.reserve(kStartQueueRoom / 4);
    liveEngines.push_back(this);
    makeCurrent(this);
}

Engine::~Engine() {
    // Objects that go now talk to this engine, even when a newer one is current.
    Engine* restore = currentEngine == this ? nullptr : currentEngine;
    makeCurrent(this);
    shuttingDown_ = true;
    // Every object goes as on quitting: onDisable, then onDestroy, scene and kept objects alike.
    for (std::size_t i = 0; i < objects_.size(); ++i) {
        GameObject* o = objects_[i].get();
        if (o && !o->destroying_ && !o->transform_.parent()) destroyObjectNow(*o);
    }
    compact();
    objects_.clear();
    // A system that goes may still look for the others; the ones gone read as missing.
    for (auto it = systems_.rbegin(); it != systems_.rend(); ++it) {
        systemBySlot_[it->first] = nullptr;
        it->second.reset();
    }
    systems_.clear();
    std::erase(liveEngines, this);
    makeCurrent(restore ? restore : liveEngines.empty() ? nullptr : liveEngines.back());
}

Engine& Engine::current() {
    if (!currentEngine) {
        std::fprintf(stderr, "fatal: engine call with no engine running\n");
        std::abort();
    }
    return *currentEngine;
}

Engine* Engine::currentOrNull() {
    return currentEngine;
}

void Engine::tick(float deltaSeconds) {
    if (!(deltaSeconds >= 0.0f)) deltaSeconds = 0.0f;  // also catches NaN
    inTick_ = true;
    time_.unscaledDeltaTime = deltaSeconds;
    time_.deltaTime = std::min(deltaSeconds, time_.maximumDeltaTime) * time_.timeScale;
    ++time_.frameCount;
    time_.time += time_.deltaTime;
    time_.unscaledTime += deltaSeconds;
    routines_.frame = time_.frameCount;
    routines_.time = time_.time;
    routines_.unscaledTime = time_.unscaledTime;

    runStarts();

    time_.inFixedStep = true;
    while (time_.fixedTime + time_.fixedDeltaTime <= time_.time + kClockSlack) {
        time_.fixedTime += time_.fixedDeltaTime;
        runHook(FixedList);
        forEachSystem([&](EngineSystem& s) { s.fixedStep(time_.fixedDeltaTime); });
    }
    time_.inFixedStep = false;

    forEachSystem([](EngineSystem& s) { s.sampleInput(); });
    context_.mainThreadQueue().drain();

    runStarts();
    runHook(UpdateList);

    routines_.resume(time_.frameCount, time_.time, time_.unscaledTime);

    runHook(LateList);
    forEachSystem([](EngineSystem& s) { s.afterLateUpdate(); });

    processDeferredDestroys();
    scenes_.advance(deltaSeconds);
    if (scenes_.switchDue()) scenes_.switchNow();
    compact();
    forEachSystem([](EngineSystem& s) { s.endOfFrame(); });
    inTick_ = false;
    sortSystems();
}

void Engine::sortSystems() {
    if (!systemsUnsorted_) return;
    systemsUnsorted_ = false;
    std::stable_sort(systemOrder_.begin(), systemOrder_.end(),
                     [](EngineSystem* a, EngineSystem* b) { return a->order() < b->order(); });
}

GameObject& Engine::createObject(std::string name) {
    auto object = std::make_unique<GameObject>(std::move(name));
    object->engine_ = this;
    object->index_ = static_cast<int>(objects_.size());
    objects_.push_back(std::move(object));
    return *objects_.back();
}

std::size_t Engine::objectCount() const {
    return std::count_if(objects_.begin(), objects_.end(), [](auto& o) { return o && !o->destroying_; });
}

void Engine::destroy(Object& target, float delaySeconds) {
    if (target.isDestroyed()) return;
    if (delaySeconds > 0.0f) {
        timedDestroy_.push_back({Ref<Object>(&target), time_.time + delaySeconds});
    } else {
        pendingDestroy_.push_back(Ref<Object>(&target));
    }
}

void Engine::destroyImmediate(Object& target) {
    if (inCallback()) {
        Log::error("destroyImmediate() during a trigger callback; use destroy()");
        destroy(target);
        return;
    }
    if (auto* o = dynamic_cast<GameObject*>(&target)) {
        destroyObjectNow(*o);
    } else if (auto* c = dynamic_cast<Component*>(&target)) {
        destroyComponentNow(*c);
    }
}

void Engine::keepAcrossLoads(GameObject& object) {
    if (object.transform_.parent()) {
        Log::warning("keepAcrossLoads() only works for root objects; " + object.name + " has a parent");
        return;
    }
    object.kept_ = true;
}

GameObject* Engine::find(std::string_view name) const {
    for (auto& o : objects_) {
        if (o && !o->destroying_ && o->activeInHierarchy_ && o->name == name) return o.get();
    }
    return nullptr;
}

GameObject* Engine::findWithTag(std::string_view tag) const {
    for (auto& o : objects_) {
        if (o && !o->destroying_ && o->activeInHierarchy_ && o->tag == tag) return o.get();
    }
    return nullptr;
}

std::vector<GameObject*> Engine::findObjectsWithTag(std::string_view tag) const {
    std::vector<GameObject*> out;
    for (auto& o : objects_) {
        if (o && !o->destroying_ && o->activeInHierarchy_ && o->tag == tag) out.push_back(o.get());
    }
    return out;
}

Engine::BuildScope::BuildScope(Engine& engine) : engine_(engine) {
    ++engine_.buildDepth_;
}

Engine::BuildScope::~BuildScope() {
    if (--engine_.buildDepth_ == 0) engine_.flushAwake();
}

void Engine::registerComponent(Component& c) {
    const unsigned kMasks[] = {ComponentHooks::Update, ComponentHooks::FixedUpdate,
                               ComponentHooks::LateUpdate};
    for (int list = 0; list < HookListCount; ++list) {
        if (c.hooks_ & kMasks[list]) {
            c.slots_[list] = static_cast<int>(lists_[list].size());
            lists_[list].push_back(&c);
        }
    }
    c.order_ = nextOrder_++;
    if (!c.gameObject_->activeInHierarchy_) return;  // wakes when its object is first activated
    if (buildDepth_ > 0) {
        pendingAwake_.push_back(Ref<Component>(&c));
    } else {
        wake(c);
    }
}

void Engine::wake(Component& c) {
    if (c.awoken_ || c.isDestroyed()) return;
    c.awoken_ = true;
    c.awake();
    if (!c.isDestroyed() && c.enabled_ && c.gameObject_->activeInHierarchy_) enableComponent(c);
}

void Engine::enableComponent(Component& c) {
    if (c.enabledCalled_ || c.isDestroyed()) return;
    c.enabledCalled_ = true;
    // Awake, enabled and active: from now on it may start. Pushed again after each disable; the
    // start pass drops what is started or no longer able to start.
    if (!c.started_) {
        startQueue_.push_back(&c);
        std::push_heap(startQueue_.begin(), startQueue_.end(), LaterInOrder{});
    }
    c.onEnable();
}

void Engine::disableComponent(Component& c) {
    if (!c.enabledCalled_) return;
    c.enabledCalled_ = false;
    c.onDisable();
}

void Engine::onActiveChanged(GameObject& object, bool nowActive) {
    // Index loop: a hook may add components to this object.
    for (std::size_t i = 0; i < object.components_.size(); ++i) {
        Component& c = *object.components_[i];
        if (c.isDestroyed()) continue;
        if (nowActive) {
            if (!c.awoken_) {
                if (buildDepth_ > 0) {
                    pendingAwake_.push_back(Ref<Component>(&c));
                } else {
                    wake(c);
                }
            } else if (c.enabled_) {
                enableComponent(c);
            }
        } else {
            disableComponent(c);
            routines_.stopAll(c);  // a deactivated object's routines end, as players expect of a hidden panel
        }
    }
}

void Engine::flushAwake() {
    // Take the batch: an awake() that instantiates a template flushes that copy on its own, at once,
    // as a copy made during play wakes before the caller goes on.
    if (awakeDepth_ == awakeBatches_.size())
        awakeBatches_.push_back(std::make_unique<std::vector<Ref<Component>>>());
    std::vector<Ref<Component>>& batch = *awakeBatches_[awakeDepth_];
    batch.swap(pendingAwake_);
    ++awakeDepth_;
    for (auto& ref : batch) {
        Component* c = ref.get();
        if (c && c->gameObject_->activeInHierarchy_) wake(*c);
    }
    --awakeDepth_;
    batch.clear();
}

void Engine::runStarts() {
    // One pass in the order components were taken in, as a walk over all of them would go: one that
    // becomes able to start during the pass starts in it when it comes after the one starting now,
    // and in the next pass when it comes before.
    if (startQueue_.empty()) return;
    std::vector<Component*>& passed = startsPassed_;
    passed.clear();
    bool any = false;
    std::uint64_t at = 0;
    while (!startQueue_.empty()) {
        std::pop_heap(startQueue_.begin(), startQueue_.end(), LaterInOrder{});
        Component* c = startQueue_.back();
        startQueue_.pop_back();
        if (c->started_ || c->isDestroyed() || !c->awoken_ || !c->enabled_ ||
            !c->gameObject_->activeInHierarchy_)
            continue;
        if (any && c->order_ < at) {
            passed.push_back(c);
            continue;
        }
        any = true;
        at = c->order_;
        c->started_ = true;
        c->start();
    }
    for (Component* c : passed) {
        startQueue_.push_back(c);
        std::push_heap(startQueue_.begin(), startQueue_.end(), LaterInOrder{});
    }
    passed.clear();
}

void Engine::runHook(HookList which) {
    auto& list = lists_[which];
    // Index loop: components made during the pass join the list but have not started yet.
    for (std::size_t i = 0; i < list.size(); ++i) {
        Component* c = list[i];
        if (!c || !c->started_ || !c->enabled_ || !c->gameObject_->activeInHierarchy_) continue;
        switch (which) {
            case UpdateList:
                c->update();
                break;
            case FixedList:
                c->fixedUpdate();
                break;
            case LateList:
                c->lateUpdate();
                break;
            default:
                break;
        }
    }
}

void Engine::destroyObjectNow(GameObject& root) {
    if (root.destroying_) return;
    std::vector<GameObject*> all;
    std::vector<Transform*> stack{&root.transform_};
    while (!stack.empty()) {
        Transform* t = stack.back();
        stack.pop_back();
        GameObject& o = t->gameObject();
        if (o.destroying_) continue;
        o.destroying_ = true;
        all.push_back(&o);
        auto& kids = t->children();
        for (auto it = kids.rbegin(); it != kids.rend(); ++it) stack.push_back(*it);
    }
    for (GameObject* o : all) {
        if (!o->activeInHierarchy_) continue;
        for (std::size_t i = 0; i < o->components_.size(); ++i) {
            Component& c = *o->components_[i];
            if (!c.isDestroyed()) disableComponent(c);
        }
    }
    for (GameObject* o : all) {
        for (std::size_t i = 0; i < o->components_.size(); ++i) {
            Component& c = *o->components_[i];
            if (c.awoken_ && !c.isDestroyed()) c.onDestroy();
        }
    }
    for (GameObject* o : all) {
        for (auto& c : o->components_) {
            if (c->isDestroyed()) continue;
            detachFromLists(*c);
            routines_.stopAll(*c);
            c->markDestroyed();
        }
        o->markDestroyed();
    }
    // Unhook the tree from its parent; the memory goes at the end of the frame so that callers
    // still holding a pointer within this frame read a dead object, not freed memory.
    if (Transform* p = root.transform_.parent()) {
        auto& siblings = p->children_;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), &root.transform_), siblings.end());
        root.transform_.parent_ = nullptr;
    }
    listsDirty_ = true;
}

void Engine::destroyComponentNow(Component& c) {
    if (c.isDestroyed()) return;
    if (c.awoken_) {
        disableComponent(c);
        if (!c.isDestroyed()) c.onDestroy();
    }
    detachFromLists(c);
    routines_.stopAll(c);
    c.markDestroyed();
    listsDirty_ = true;
}

void Engine::detachFromLists(Component& c) {
    for (int list = 0; list < HookListCount; ++list) {
        int slot = c.slots_[list];
        if (slot >= 0 && slot < static_cast<int>(lists_[list].size()) && lists_[list][slot] == &c) {
            lists_[list][slot] = nullptr;
        }
        c.slots_[list] = -1;
    }
    listsDirty_ = true;
}

void Engine::processDeferredDestroys() {
    if (!timedDestroy_.empty()) {
        for (auto& t : timedDestroy_) {
            if (t.target && t.atTime <= time_.time + kClockSlack) {
                pendingDestroy_.push_back(t.target);
                t.target.reset();
            }
        }
        std::erase_if(timedDestroy_, [](const TimedDestroy& t) { return !t.target; });
    }
    // Index loop: onDestroy() may ask for more destroys, which go this frame too.
    for (std::size_t i = 0; i < pendingDestroy_.size(); ++i) {
        Object* o = pendingDestroy_[i].get();
        if (!o) continue;
        if (auto* g = dynamic_cast<GameObject*>(o)) {
            destroyObjectNow(*g);
        } else if (auto* c = dynamic_cast<Component*>(o)) {
            destroyComponentNow(*c);
        }
    }
    pendingDestroy_.clear();
}

void Engine::unloadSceneObjects() {
    for (std::size_t i = 0; i < objects_.size(); ++i) {
        GameObject* o = objects_[i].get();
        if (o && !o->destroying_ && !o->transform_.parent() && !o->kept_) destroyObjectNow(*o);
    }
}

void Engine::compact() {
    if (!listsDirty_) return;
    listsDirty_ = false;
    // Destroyed components go from memory below; the start queue must not point at them.
    if (std::erase_if(startQueue_, [](Component* c) { return c->isDestroyed(); }) > 0)
        std::make_heap(startQueue_.begin(), startQueue_.end(), LaterInOrder{});
    for (int list = 0; list < HookListCount; ++list) {
        auto& l = lists_[list];
        std::size_t out = 0;
        for (std::size_t i = 0; i < l.size(); ++i) {
            if (!l[i]) continue;
            l[i]->slots_[list] = static_cast<int>(out);
            l[out++] = l[i];
        }
        l.resize(out);
    }
    std::size_t out = 0;
    for (std::size_t i = 0; i < objects_.size(); ++i) {
        if (!objects_[i]) continue;
        if (objects_[i]->isDestroyed()) {
            objects_[i].reset();
            continue;
        }
        auto& comps = objects_[i]->components_;
        std::erase_if(comps, [](const std::unique_ptr<Component>& c) { return c->isDestroyed(); });
        objects_[i]->index_ = static_cast<int>(out);
        if (out != i) objects_[out] = std::move(objects_[i]);
        ++out;
    }
    objects_.resize(out);
}

std::size_t Engine::nextSystemSlot() {
    static std::atomic<std::size_t> next{0};
    return next++;
}

EngineSystem* Engine::addSystem(std::size_t slot, std::unique_ptr<EngineSystem> system) {
    EngineSystem* raw = system.get();
    systems_.emplace_back(slot, std::move(system));
    if (slot >= systemBySlot_.size()) systemBySlot_.resize(slot + 1, nullptr);
    systemBySlot_[slot] = raw;
    // Appended now and put in order at the end of the frame: a system may be made in the middle of a
    // phase (the first sound played from a click), while the frame loop walks the list.
    systemOrder_.push_back(raw);
    systemsUnsorted_ = true;
    if (!inTick_) sortSystems();
    return raw;
}

void destroy(Object& target, float delaySeconds) {
    Engine::current().destroy(target, delaySeconds);
}

void destroy(Object* target, float delaySeconds) {
    if (target) Engine::current().destroy(*target, delaySeconds);
}

void destroyImmediate(Object& target) {
    Engine::current().destroyImmediate(target);
}

void keepAcrossLoads(GameObject& object) {
    Engine::current().keepAcrossLoads(object);
}
