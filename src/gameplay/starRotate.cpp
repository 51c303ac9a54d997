/*
 * Turns the object every frame about its own axes by an angle scaled with frame time: at speed 80,
 * a 0.02 s frame gives 80 * 3.5 * 0.02 = 5.6 degrees.
 */
#include "gameplay/starRotate.h"

#include "platform/core/GameObject.h"
#include "platform/core/MathUtil.h"
#include "platform/core/Time.h"

void starRotate::update() {
    const float degrees = speed * kSpeedFactor * Time::deltaTime();
    Transform& t = transform();
    if (!zRotation && !xRotation) t.rotate(MathUtil::kUp, degrees, Space::Self);
    if (zRotation) t.rotate(MathUtil::kForward, degrees, Space::Self);
    if (xRotation) t.rotate(MathUtil::kRight, degrees, Space::Self);
}
