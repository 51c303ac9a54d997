/*
 * Runs a state machine whose current state is an index into states_ plus the seconds spent there.
 * Setters only store parameter values; advance(), called from lateUpdate(), adds the time, looks
 * for a ready transition, spends its triggers and enters the target, repeating until none is ready
 * or the bound is reached. Every state change goes through enter(), which also tells the
 * listeners. States are never removed, so an index stays valid once given out.
 */
#include "platform/ui/Animator.h"

#include <algorithm>

#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/log/Log.h"

namespace {
// Bounds the transitions taken in one advance, so states that hand over to each other at once
// (length 0 exits, conditions that stay true) cannot spin forever.
constexpr int kMaxTransitionsPerAdvance = 16;
// currentStateName() returns a reference, so the name for "no state" must outlive the call.
const std::string kNoState;
}  // namespace

void Animator::addState(std::string name, float lengthSeconds) {
    if (stateIndex(name) >= 0) {
        Log::warning("Animator on '" + gameObject().name + "': state '" + name + "' exists already");
        return;
    }
    states_.push_back({std::move(name), std::max(lengthSeconds, 0.0f)});
    // The first state is entered right here, so onStateEntered fires during this call and only
    // listeners added earlier hear it.
    if (current_ < 0) enter(0, 0.0f);
}

void Animator::addTransition(Transition transition) {
    // Triggers and parameters named by transitions exist from the start, so reads see them.
    if (!transition.trigger.empty()) param(transition.trigger, ParamType::Trigger);
    transitions_.push_back(std::move(transition));
}

void Animator::addTransition(std::string from, std::string to, std::string trigger) {
    addTransition(Transition{std::move(from), std::move(to), std::move(trigger), false, {}});
}

void Animator::addExitTransition(std::string from, std::string to) {
    addTransition(Transition{std::move(from), std::move(to), {}, true, {}});
}

void Animator::addAnyStateTransition(std::string to, std::string trigger) {
    addTransition(Transition{{}, std::move(to), std::move(trigger), false, {}});
}

bool Animator::hasState(std::string_view name) const {
    return stateIndex(name) >= 0;
}

int Animator::stateIndex(std::string_view name) const {
    for (std::size_t i = 0; i < states_.size(); ++i) {
        if (states_[i].name == name) return static_cast<int>(i);
    }
    return -1;
}

const Animator::Param* Animator::findParam(std::string_view name) const {
    for (auto& p : params_) {
        if (p.name == name) return &p;
    }
    return nullptr;
}

Animator::Param* Animator::param(std::string_view name, ParamType type) {
    for (auto& p : params_) {
        if (p.name == name) {
            // One name is one parameter: setting it as another type retypes the existing entry,
            // and resetTrigger() and consumeTriggers() go by the latest type.
            p.type = type;
            return &p;
        }
    }
    params_.push_back({std::string(name), type, 0.0f});
    return &params_.back();
}

void Animator::setTrigger(std::string_view name) {
    bool used = std::any_of(transitions_.begin(), transitions_.end(), [&](const Transition& t) {
        return t.trigger == name || std::any_of(t.conditions.begin(), t.conditions.end(),
                                                [&](const Condition& c) { return c.parameter == name; });
    });
    if (!used && std::find(warned_.begin(), warned_.end(), name) == warned_.end()) {
        // Most often a misspelt trigger: say so once rather than silently doing nothing.
        warned_.emplace_back(name);
        Log::warning("Animator on '" + gameObject().name + "': no transition uses trigger '" +
                     std::string(name) + "'");
    }
    // Stored even when no transition uses it, so a transition added later can still find the
    // trigger set.
    param(name, ParamType::Trigger)->value = 1.0f;
}

void Animator::resetTrigger(std::string_view name) {
    for (auto& p : params_) {
        if (p.name == name && p.type == ParamType::Trigger) p.value = 0.0f;
    }
}

void Animator::setBool(std::string_view name, bool v) {
    param(name, ParamType::Bool)->value = v ? 1.0f : 0.0f;
}
bool Animator::getBool(std::string_view name) const {
    const Param* p = findParam(name);
    return p && p->value != 0.0f;
}
void Animator::setInteger(std::string_view name, int v) {
    param(name, ParamType::Int)->value = static_cast<float>(v);
}
int Animator::getInteger(std::string_view name) const {
    const Param* p = findParam(name);
    return p ? static_cast<int>(p->value) : 0;
}
void Animator::setFloat(std::string_view name, float v) {
    param(name, ParamType::Float)->value = v;
}
float Animator::getFloat(std::string_view name) const {
    const Param* p = findParam(name);
    return p ? p->value : 0.0f;
}

void Animator::play(std::string_view state, float normalizedTime) {
    int i = stateIndex(state);
    if (i < 0) {
        Log::warning("Animator on '" + gameObject().name + "': no state named '" + std::string(state) + "'");
        return;
    }
    // A share of 0.5 in a state of 2 seconds starts at 1.0 second. Playing the current state
    // restarts it, and triggers already set stay set.
    enter(i, states_[i].lengthSeconds * std::max(normalizedTime, 0.0f));
}

const std::string& Animator::currentStateName() const {
    return current_ >= 0 ? states_[current_].name : kNoState;
}

float Animator::normalizedTime() const {
    if (current_ < 0 || states_[current_].lengthSeconds <= 0.0f) return 0.0f;
    // Not capped at 1: a state of 2 seconds that has no exit reads 1.5 after 3 seconds.
    return time_ / states_[current_].lengthSeconds;
}

void Animator::onEnable() {
    // On the first enable wasDisabled_ is still false, so the state entered by addState() is not
    // entered a second time.
    if (wasDisabled_ && !keepStateOnDisable && !states_.empty()) {
        for (auto& p : params_) {
            // Triggers left from before would move the fresh start on at once. Bools, integers and
            // floats keep their values.
            if (p.type == ParamType::Trigger) p.value = 0.0f;
        }
        enter(0, 0.0f);
    }
    wasDisabled_ = false;
}

void Animator::onDisable() {
    wasDisabled_ = true;
}

void Animator::lateUpdate() {
    advance(Time::deltaTime() * speed);
}

// Every requirement the transition names must hold together. Needs a current state, which
// advance() checks before calling.
bool Animator::ready(const Transition& t) const {
    if (!t.from.empty() && t.from != states_[current_].name) return false;
    if (!t.trigger.empty()) {
        const Param* p = findParam(t.trigger);
        if (!p || p->value == 0.0f) return false;
    }
    if (t.atEnd) {
        float length = states_[current_].lengthSeconds;
        if (length <= 0.0f || time_ < length) return false;
    }
    for (const Condition& c : t.conditions) {
        const Param* p = findParam(c.parameter);
        // A parameter nobody has set counts as 0, so IfNot holds for it and If does not.
        float v = p ? p->value : 0.0f;
        bool ok = false;
        switch (c.op) {
            case Condition::Op::If:
                ok = v != 0.0f;
                break;
            case Condition::Op::IfNot:
                ok = v == 0.0f;
                break;
            case Condition::Op::Greater:
                ok = v > c.threshold;
                break;
            case Condition::Op::Less:
                ok = v < c.threshold;
                break;
            case Condition::Op::Equals:
                ok = v == c.threshold;
                break;
            case Condition::Op::NotEqual:
                ok = v != c.threshold;
                break;
        }
        if (!ok) return false;
    }
    return true;
}

// Clears triggers named as conditions as well as the transition's own. Parameters of other types
// are left alone, so a bool condition can hold again in the next state.
void Animator::consumeTriggers(const Transition& t) {
    if (!t.trigger.empty()) resetTrigger(t.trigger);
    for (const Condition& c : t.conditions) {
        for (auto& p : params_) {
            if (p.name == c.parameter && p.type == ParamType::Trigger) p.value = 0.0f;
        }
    }
}

void Animator::advance(float seconds) {
    if (current_ < 0) return;
    // A negative speed adds no time rather than running the state backwards, but transitions are
    // still checked.
    time_ += std::max(seconds, 0.0f);
    // Each turn takes at most one transition and then searches again from the new state. When the
    // bound is reached, the machine stays where it is until the next advance.
    for (int taken = 0; taken < kMaxTransitionsPerAdvance; ++taken) {
        // Any-state transitions first, then the current state's own, each in the order added.
        const Transition* next = nullptr;
        for (int pass = 0; pass < 2 && !next; ++pass) {
            for (const Transition& t : transitions_) {
                // Pass 0 accepts transitions with an empty from, pass 1 those that name a state.
                if (t.from.empty() == (pass == 0) && ready(t)) {
                    next = &t;
                    break;
                }
            }
        }
        if (!next) return;
        int to = stateIndex(next->to);
        if (to < 0) {
            Log::warning("Animator on '" + gameObject().name + "': transition to missing state '" + next->to +
                         "'");
            // Spent even though the target is missing, or the same trigger would match again on
            // the next advance.
            consumeTriggers(*next);
            return;
        }
        // A timed exit carries the time left over into the next state, so chains keep their pace.
        float carried = next->atEnd ? time_ - states_[current_].lengthSeconds : 0.0f;
        // Must come before enter(): next points into transitions_, and a listener that adds a
        // transition may move that storage. It also lets a trigger set by a listener survive.
        consumeTriggers(*next);
        // With lengths 1.0 and 0.5 joined by exits and time_ at 1.7, the first exit carries 0.7;
        // the next turn finds that past 0.5 and carries 0.2 into the third state.
        enter(to, carried);
    }
}

void Animator::enter(int state, float seconds) {
    current_ = state;
    time_ = seconds;
    // Invoked last, so listeners already see the new state and time. One that calls play() changes
    // the state from which advance() goes on.
    onStateEntered.invoke(states_[state].name);
}
