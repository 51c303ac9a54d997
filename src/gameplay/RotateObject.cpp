/*
 * Scales the rate by the frame time, so the spin keeps its pace at any frame rate.
 */
#include "gameplay/RotateObject.h"

#include "platform/core/GameObject.h"
#include "platform/core/Time.h"

void RotateObject::update() {
    transform().rotate(axisSpeed * Time::deltaTime(), Space::Self);
}
