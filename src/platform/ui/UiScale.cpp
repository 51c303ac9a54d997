/*
 * Looks up the current run's text factor at each call and derives capped font sizes from it.
 */
#include "platform/ui/UiScale.h"

#include <algorithm>
#include <cmath>

#include "platform/core/RunContext.h"

namespace {

struct State {
    float text = 1.0f;
};

State& state() {
    return RunContext::current().get<State>();
}

}  // namespace

float UiScale::text() {
    return state().text;
}

void UiScale::setLarge(bool on) {
    state().text = on ? kLargeText : 1.0f;
}

int UiScale::font(int size) {
    const int grown = static_cast<int>(std::lround(static_cast<float>(size) * text()));
    // At large text 46 gives 60, 70 stops at 84 instead of 91, and the outer max keeps 90 at 90.
    return std::max(size, std::min(grown, kLargestFont));
}
