/*
 * Forwards each call to the TimeState of the engine that is current at that moment, so nothing is
 * cached here and a change of engine changes the clock.
 */
#include "platform/core/Time.h"

#include <algorithm>

#include "platform/core/Engine.h"

namespace {
TimeState& t() {
    return Engine::current().timeState();
}
}  // namespace

float Time::deltaTime() {
    return t().inFixedStep ? t().fixedDeltaTime : t().deltaTime;
}
float Time::unscaledDeltaTime() {
    return t().unscaledDeltaTime;
}
float Time::fixedDeltaTime() {
    return t().fixedDeltaTime;
}
void Time::setFixedDeltaTime(float seconds) {
    // A step of 0 or less is stored as 0.0001 s, so it can be divided by.
    t().fixedDeltaTime = std::max(seconds, 0.0001f);
}
float Time::timeScale() {
    return t().timeScale;
}
void Time::setTimeScale(float scale) {
    t().timeScale = std::max(scale, 0.0f);
}
double Time::time() {
    return t().inFixedStep ? t().fixedTime : t().time;
}
double Time::unscaledTime() {
    return t().unscaledTime;
}
double Time::realtimeSinceStartup() {
    // This is the stored unscaled clock, not a fresh system reading.
    return t().unscaledTime;
}
double Time::fixedTime() {
    return t().fixedTime;
}
int Time::frameCount() {
    return t().frameCount;
}
bool Time::inFixedStep() {
    return t().inFixedStep;
}
int Time::targetFrameRate() {
    return t().targetFrameRate;
}
void Time::setTargetFrameRate(int fps) {
    t().targetFrameRate = fps;
}
float Time::maximumDeltaTime() {
    return t().maximumDeltaTime;
}
