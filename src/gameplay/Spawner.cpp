/*
 * Checks the world height each frame and resets the position alone; the rotation stays as it was.
 */
#include "gameplay/Spawner.h"

#include "platform/core/GameObject.h"

void Spawner::start() {
    transform().setPosition(startPosition);
}

void Spawner::update() {
    if (transform().position().y < underY) transform().setPosition(startPosition);
}
