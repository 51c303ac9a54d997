#include "content/GameScenes.h"

#include "content/RunInitializer.h"
#include "platform/core/Engine.h"

void GameScenes::registerAll(SceneManager& scenes) {
    // Until the play scene is built, the first scene only loads and verifies the progress.
    scenes.addScene("Level1", [] { GameObject::create("RunInitializer").addComponent<RunInitializer>(); });
}
