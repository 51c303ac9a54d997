/*
 * Getter and setter share one flag, looked up in the current run's context at each call.
 */
#include "platform/ui/UiMotion.h"

#include "platform/core/RunContext.h"

namespace {

struct State {
    bool reduced = false;
};

State& state() {
    return RunContext::current().get<State>();
}

}  // namespace

bool UiMotion::reduced() {
    return state().reduced;
}

void UiMotion::setReduced(bool on) {
    state().reduced = on;
}
