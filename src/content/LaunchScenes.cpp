/*
 * Puts together the two launch scenes in code, each from the same base: a camera, a canvas and a
 * backdrop, then pictures, text and a progress bar. Last comes a screen component on the canvas,
 * which is given its delay and a pointer to the bar's fill. The builders only leave the bar at
 * zero.
 */
#include "content/LaunchScenes.h"

#include "content/PlayScene.h"
#include "content/SoundControllerBuilder.h"
#include "content/UiNode.h"
#include "content/UiPalette.h"
#include "platform/core/GameObject.h"
#include "platform/core/Layers.h"
#include "platform/render/Camera.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiScale.h"
#include "shell/GDK_LoadingScreen.h"
#include "shell/GDK_SplashDisplay1.h"
#include "shell/GDK_SplashScreen.h"

namespace {

using UiPalette::kWhite;

// One colour goes to both the camera and the stretched image, so the two match. The canvas is
// returned as the parent for the rest of the scene.
GameObject& canvasWithBackground(glm::vec4 background) {
    SoundControllerBuilder::build();
    GameObject& cameraObject = GameObject::create("Main Camera");
    cameraObject.tag = Camera::kMainCameraTag;
    cameraObject.addComponent<Camera>().backgroundColor = background;
    GameObject& canvasObject = GameObject::create("Canvas");
    canvasObject.layer = Layers::UI;
    canvasObject.addComponent<Canvas>();
    canvasObject.addComponent<RectTransform>();
    UiNode::image(UiNode::stretched(canvasObject, "Background"), "", background);
    return canvasObject;
}

// A rounded track and its fill, drawn from the left as the load goes on.
Image& progressBar(GameObject& canvas, const std::string& name, float y) {
    GameObject& track = UiNode::create(canvas, name + "Track", {0.5f, 0.0f}, {0, y}, {760, 56});
    UiNode::image(track, "pill", {1.0f, 1.0f, 1.0f, 0.25f});
    // Centred in its track, the fill leaves a margin of 20 at each end and 13 above and below.
    GameObject& fillObject = UiNode::create(track, name, {0.5f, 0.5f}, {0, 0}, {720, 30});
    auto& fill =
        UiNode::image(fillObject, "", UiPalette::kGold);  // a plain bar: a filled sprite would stretch
    // The node keeps its full width of 720 and the fill amount sets how much is drawn: 0.25 shows
    // the left 180.
    fill.imageType = Image::Type::Filled;
    fill.fillMethod = Image::FillMethod::Horizontal;
    fill.fillOrigin = 0;
    return fill;
}

}  // namespace

void LaunchScenes::buildSplash() {
    GameObject& canvas = canvasWithBackground({0.13f, 0.17f, 0.27f, 1.0f});
    GameObject& logo = UiNode::create(canvas, "SplashLogo", {0.5f, 0.5f}, {0, 160}, {420, 420});
    UiNode::image(logo, "car_yellow", kWhite);
    logo.addComponent<GDK_SplashDisplay1>();
    UiNode::text(canvas, "SplashTitle", {0, -160}, {900, 160}, 120, kWhite, "game.name");
    UiNode::text(canvas, "SplashSubtitle", {0, -280}, {900, 80}, 46, {0.75f, 0.8f, 0.9f, 1.0f},
                 "splash.tagline");
    Image& bar = progressBar(canvas, "SplashBar", 260);
    // The fields are set after the component is added, so it cannot count on them while being
    // added. The bar must already exist.
    auto& splash = canvas.addComponent<GDK_SplashScreen>();
    splash.DelayTime = kSplashDelaySeconds;
    splash.LoadingBar = &bar;
    // The bar as placed in the scene: empty.
    bar.setFillAmount(0.0f);
}

void LaunchScenes::buildLoading() {
    GameObject& canvas = canvasWithBackground({0.3f, 0.45f, 0.85f, 1.0f});
    UiNode::image(UiNode::create(canvas, "LoadingCar", {0.5f, 0.5f}, {0, 180}, {360, 360}), "car_blue",
                  kWhite);
    UiNode::text(canvas, "LoadingTitle", {0, -100}, {900, 120}, 84, kWhite, "loading.title");
    // Large text: the hint takes two lines.
    UiNode::text(canvas, "LoadingHint", {0, -220}, {960, UiScale::orLarge(80, 110)}, 42,
                 {0.9f, 0.93f, 1.0f, 1.0f}, "loading.tip");
    // The same height as the splash bar, so it stays in place from one scene to the next.
    Image& bar = progressBar(canvas, "LoadingBar", 260);
    bar.setFillAmount(0.0f);
    auto& loading = canvas.addComponent<GDK_LoadingScreen>();
    loading.DelayTime = kLoadingDelaySeconds;
    loading.LoadingBar = &bar;
}
