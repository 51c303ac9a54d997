/*
 * At start, fits the Camera beside it to the x and z size of the current level's "Ground" box, so
 * the level must exist by then; if a piece is missing, the camera is left alone.
 */
#include "content/BoardCamera.h"

#include "content/PlayScene.h"
#include "gameplay/levelManagers.h"
#include "platform/physics/BoxCollider.h"
#include "platform/render/Camera.h"

void BoardCamera::start() {
    auto* camera = getComponent<Camera>();
    levelManagers* manager = levelManagers::Instance();
    if (!camera || !manager || !manager->Currentlevel) return;
    Transform* ground = manager->Currentlevel->transform().find("Ground");
    auto* volume = ground ? ground->gameObject().getComponent<BoxCollider>() : nullptr;
    if (volume) PlayScene::fitCameraToBoard(*camera, {volume->size.x, volume->size.z});
}
