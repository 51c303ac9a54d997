#pragma once
// Animator: a small state machine for UI panels and effects. Named states, optionally with a
// length in seconds; transitions fire on a named trigger, on parameter conditions, or when the
// state's time runs out. It advances on the game clock (scaled by speed) after update() and the
// timed routines, so a trigger set anywhere in a frame moves the state in that same frame.
// A trigger stays set until a transition uses it or it is reset. Deactivating the object sends the
// machine back to its first state, as a panel that is shown again starts its opening anew.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Component.h"
#include "platform/ui/UiEvent.h"

class Animator : public Component {
public:
    struct Condition {
        enum class Op { If, IfNot, Greater, Less, Equals, NotEqual };
        std::string parameter;
        Op op = Op::If;
        float threshold = 0.0f;
    };

    struct Transition {
        std::string from;  // empty: from any state
        std::string to;
        std::string trigger;  // empty: needs no trigger
        bool atEnd = false;   // only once the state's time has run out (normalizedTime >= 1)
        std::vector<Condition> conditions;
    };

    float speed = 1.0f;
    // Keep the state while the object is inactive instead of starting over.
    bool keepStateOnDisable = false;
    // The name of each state as it is entered (play() included).
    UiEvent<const std::string&> onStateEntered;

    // The first state added is where the machine starts. A length of 0 never runs out.
    void addState(std::string name, float lengthSeconds = 0.0f);
    void addTransition(Transition transition);
    void addTransition(std::string from, std::string to, std::string trigger);
    void addExitTransition(std::string from, std::string to);
    void addAnyStateTransition(std::string to, std::string trigger);
    bool hasState(std::string_view name) const;

    void setTrigger(std::string_view name);
    void resetTrigger(std::string_view name);
    void setBool(std::string_view name, bool v);
    bool getBool(std::string_view name) const;
    void setInteger(std::string_view name, int v);
    int getInteger(std::string_view name) const;
    void setFloat(std::string_view name, float v);
    float getFloat(std::string_view name) const;

    // Jumps to the state at once, normalizedTime from 0 (or the given share of its length).
    void play(std::string_view state, float normalizedTime = 0.0f);
    const std::string& currentStateName() const;
    bool isInState(std::string_view name) const { return current_ >= 0 && currentStateName() == name; }
    // Time in the state over its length; 0 for a state with no length.
    float normalizedTime() const;
    float stateSeconds() const { return time_; }

    void onEnable() override;
    void onDisable() override;
    void lateUpdate() override;
    // Moves the machine on by that much state time (lateUpdate passes the frame's game time × speed).
    void advance(float seconds);

private:
    struct State {
        std::string name;
        float lengthSeconds;
    };
    enum class ParamType { Trigger, Bool, Int, Float };
    struct Param {
        std::string name;
        ParamType type;
        float value = 0.0f;  // bools and triggers as 0/1, integers exactly
    };

    int stateIndex(std::string_view name) const;
    Param* param(std::string_view name, ParamType type);
    const Param* findParam(std::string_view name) const;
    bool ready(const Transition& t) const;
    void enter(int state, float seconds);
    void consumeTriggers(const Transition& t);

    std::vector<State> states_;
    std::vector<Transition> transitions_;
    std::vector<Param> params_;
    std::vector<std::string> warned_;
    int current_ = -1;
    float time_ = 0.0f;
    bool wasDisabled_ = false;
};
