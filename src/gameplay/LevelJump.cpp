/*
 * Requests levelName at each entry; the collider that came in plays no part.
 */
#include "gameplay/LevelJump.h"

#include "platform/core/SceneManager.h"

void LevelJump::onTriggerEnter(Collider& /*other*/) {
    SceneManager::instance().loadScene(levelName);
}
