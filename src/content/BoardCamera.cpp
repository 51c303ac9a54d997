/*
 * Fits the camera once, at start, to the size of the current level's ground collider, then, if
 * asked, pulls it back and leaves a CameraFollow to bring it in.
 */
#include "content/BoardCamera.h"

#include "content/PlayScene.h"
#include "gameplay/CameraFollow.h"
#include "gameplay/levelManagers.h"
#include "platform/core/GameObject.h"
#include "platform/physics/BoxCollider.h"
#include "platform/render/Camera.h"

void BoardCamera::start() {
    auto* camera = getComponent<Camera>();
    levelManagers* manager = levelManagers::Instance();
    if (!camera || !manager || !manager->Currentlevel) return;
    Transform* ground = manager->Currentlevel->transform().find("Ground");
    auto* volume = ground ? ground->gameObject().getComponent<BoxCollider>() : nullptr;
    // Without a ground collider the framing stays as it was, and the ease-in below still runs from
    // there.
    if (volume) PlayScene::fitCameraToBoard(*camera, {volume->size.x, volume->size.z});
    if (easeInMetres <= 0.0f) return;
    GameObject& goal = GameObject::create("CameraGoal");
    // Read after the fit and before the pull-back: any other order would make the goal a wrong
    // resting place.
    goal.transform().setPosition(transform().position());
    transform().setPosition(transform().position() - transform().forward() * easeInMetres);
    auto& follow = gameObject().addComponent<CameraFollow>();
    follow.Target = &goal;
    follow.SmoothDamp = easeSmoothDamp;
}
