/*
 * Supplies the shared pieces from which a screen is put together. A caller starts with open,
 * passes the returned canvas to the helpers that add titles, buttons and balances, and adds its
 * back buttons to the returned list. Models are separate from the canvas and stand in the world
 * that the camera shows.
 */
#include "content/KitScreen.h"

#include "content/SoundControllerBuilder.h"
#include "content/UiNode.h"
#include "platform/core/GameObject.h"
#include "platform/core/Layers.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/ui/BackKeyButtons.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

KitScreen::Screen KitScreen::open(glm::vec4 sky) {
    SoundControllerBuilder::build();
    GameObject& cameraObject = GameObject::create("Main Camera");
    cameraObject.tag = Camera::kMainCameraTag;
    auto& camera = cameraObject.addComponent<Camera>();
    camera.backgroundColor = sky;
    GameObject& canvasObject = GameObject::create("Canvas");
    canvasObject.layer = Layers::UI;
    canvasObject.addComponent<Canvas>();
    canvasObject.addComponent<RectTransform>();
    auto& back = canvasObject.addComponent<BackKeyButtons>();
    // The struct holds references and owns nothing, so it is meant for use while the scene is
    // being built.
    return {canvasObject, camera, back};
}

Text& KitScreen::title(GameObject& canvas, std::string_view key, float y) {
    return UiNode::outlined(canvas, "Title", {0.5f, 1.0f}, {0, y}, {1000, 130}, 84, key);
}

KitScreen::Foot KitScreen::foot(const Screen& screen, const std::string& nextName, std::string_view nextKey) {
    // The centres are 500 apart and each button is 420 wide, which leaves a gap of 80. Widening is
    // turned off for both, since growth would eat into it.
    Button& back = UiNode::button(screen.canvas, "BackButton", {-250, -800}, {420, 140}, kBlue, "common.back",
                                  60, UiNode::Widen::Never);
    Button& next = UiNode::button(screen.canvas, nextName, {250, -800}, {420, 140}, kGreen, nextKey, 60,
                                  UiNode::Widen::Never);
    // The screen is const, but its back member is a reference, so the list can still be added to.
    screen.back.buttons.emplace_back(&back);
    return {back, next};
}

Text& KitScreen::coinBalance(GameObject& canvas, const std::string& name) {
    GameObject& box = UiNode::create(canvas, name + "Box", {1.0f, 1.0f}, {-190, -130}, {300, 110});
    UiNode::image(box, "pill", {0.05f, 0.1f, 0.2f, 0.45f});
    UiNode::image(UiNode::create(box, "CoinIcon", {0.0f, 0.5f}, {55, 0}, {90, 90}), "coin", kWhite);
    // The text is created without a key, so the caller has to fill in the balance through the
    // returned reference.
    Text& balance = UiNode::outlined(box, name, {0.5f, 0.5f}, {40, 0}, {200, 100}, 60);
    balance.outline = false;
    balance.color = kGold;
    return balance;
}

// The heading turns the model about the vertical axis. Only a mesh and its renderer are attached,
// and a caller that wants behaviour adds it to the returned object.
GameObject& KitScreen::model(const std::string& name, MeshPtr mesh, glm::vec3 position,
                             float headingDegrees) {
    GameObject& o = GameObject::create(name);
    o.transform().setPosition(position);
    o.transform().setEulerAngles({0.0f, headingDegrees, 0.0f});
    o.addComponent<MeshFilter>().mesh = std::move(mesh);
    o.addComponent<MeshRenderer>();
    return o;
}
