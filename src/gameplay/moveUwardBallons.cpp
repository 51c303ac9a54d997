/*
 * Scaling by the frame time keeps the speed steady, and world space keeps a tilted balloon rising
 * vertically.
 */
#include "gameplay/moveUwardBallons.h"

#include "platform/core/GameObject.h"
#include "platform/core/MathUtil.h"
#include "platform/core/Time.h"

void moveUwardBallons::update() {
    if (Upward) transform().translate(MathUtil::kUp * (Speed * Time::deltaTime()), Space::World);
}
