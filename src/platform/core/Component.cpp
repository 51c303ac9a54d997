/*
 * Forwards a component's calls to its game object and to the engine, which runs the enable hooks
 * and the routines. gameObject_ starts out null, so these calls need a component already attached
 * to an object.
 */
#include "platform/core/Component.h"

#include "platform/core/Engine.h"
#include "platform/log/Log.h"

Transform& Component::transform() const {
    return gameObject_->transform();
}

const std::string& Component::name() const {
    return gameObject_->name;
}

bool Component::compareTag(std::string_view tag) const {
    return gameObject_->compareTag(tag);
}

void Component::setEnabled(bool enabled) {
    if (enabled_ == enabled || isDestroyed()) return;
    enabled_ = enabled;
    // The flag is already stored, so before awake() or on an inactive object only the flag changes
    // and the engine is not told.
    if (!awoken_ || !gameObject_->activeInHierarchy() || !gameObject_->engine_) return;
    if (enabled) {
        gameObject_->engine_->enableComponent(*this);
    } else {
        gameObject_->engine_->disableComponent(*this);
    }
}

bool Component::isActiveAndEnabled() const {
    return enabled_ && !isDestroyed() && gameObject_->activeInHierarchy();
}

RoutineId Component::startRoutine(Routine routine) {
    // Only the object's active state counts here: a disabled component on an active object can
    // still start routines.
    if (isDestroyed() || !gameObject_->activeInHierarchy()) {
        Log::warning("Routine couldn't be started because the game object '" + gameObject_->name +
                     "' is inactive");
        // 0 tells the caller that nothing was started.
        return 0;
    }
    return Engine::current().routines().start(*this, std::move(routine));
}

RoutineId Component::startBackgroundTask(Routine routine) {
    if (isDestroyed() || !gameObject_->activeInHierarchy()) {
        Log::warning("Background task couldn't be started because the game object '" + gameObject_->name +
                     "' is inactive");
        return 0;
    }
    return Engine::current().routines().startOnWorker(*this, std::move(routine));
}

void Component::stopRoutine(RoutineId id) {
    Engine::current().routines().stop(id);
}

void Component::stopAllRoutines() {
    // Passes this component, the same owner that start() and startOnWorker() were given.
    Engine::current().routines().stopAll(*this);
}
