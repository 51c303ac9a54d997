#include "content/CarSelectionScreen.h"

#include <string>

#include "content/UiNode.h"
#include "kit/TextCatalog.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiScale.h"
#include "rewards/carselection.h"
#include "shell/GDK_MainMenu.h"

namespace {

// The three parts the screen expects of a vehicle button, in this order: frame, picture, lock; then its
// name.
Button& vehicleButton(GameObject& card, int index, glm::vec2 at) {
    GameObject& o = UiNode::create(card, "Car" + std::to_string(index), {0.5f, 0.5f}, at, {250, 250});
    auto& face = UiNode::image(o, "panel_white", {0.9f, 0.92f, 0.96f, 1.0f}, true);
    auto& b = o.addComponent<Button>();
    b.targetGraphic = &face;
    // The frame is a coloured tile with the card's white inside it.
    GameObject& frame = UiNode::create(o, "Frame", {0.5f, 0.5f}, {0, 0}, {250, 250});
    UiNode::image(frame, "frame_blue", UiNode::kWhite);
    UiNode::image(UiNode::create(frame, "Inside", {0.5f, 0.5f}, {0, 0}, {222, 222}), "panel_white",
                  UiNode::kWhite);
    UiNode::image(UiNode::create(o, "Picture", {0.5f, 0.5f}, {0, 20}, {170, 170}),
                  CarSelectionScreen::kPictures[static_cast<std::size_t>(index)], UiNode::kWhite);
    GameObject& lock = UiNode::create(o, "Lock", {0.5f, 0.5f}, {0, 10}, {130, 130});
    UiNode::image(lock, "lock", UiNode::kWhite);
    UiNode::text(o, "Name", {0, -92}, {240, 50}, 36, UiNode::kInk,
                 CarSelectionScreen::kNameKeys[static_cast<std::size_t>(index)]);
    return b;
}

}  // namespace

void CarSelectionScreen::build(GameObject& canvas, GDK_MainMenu& menu) {
    UiNode::Overlay s = UiNode::overlay(canvas, "carSelection", {980, 1400}, "common.vehicles");
    menu.carSelection = &s.root;
    auto& selection = s.root.addComponent<carselection>();
    selection.greenBorder = "frame_green";
    selection.blueborder = "frame_blue";
    for (int i = 0; i < static_cast<int>(kPictures.size()); ++i) {
        const int column = i % 3, row = i / 3;
        Button& b = vehicleButton(s.card, i, {float(column - 1) * 285.0f, 380.0f - float(row) * 285.0f});
        b.onClick.addListener([i] {
            if (auto* screen = carselection::Instance()) screen->selectCurrentCar(i);
        });
        selection.cars.emplace_back(&b);
    }

    // Large text: a label moves right, clear of the picture at its button's left.
    auto clearOfPicture = [](Button& b) {
        Text* label = b.gameObject().getComponentInChildren<Text>(true);
        if (!label || !UiScale::large()) return;
        RectTransform& rect = RectTransform::of(label->gameObject());
        rect.anchoredPosition.x = 45;
        rect.sizeDelta.x -= 90;
    };
    Button& buy = UiNode::button(s.card, "BuyVehicleButton", {-215, -430}, {400, 140}, UiNode::kGreen, "", 64,
                                 UiNode::Widen::Never);
    // The price is a number in every language.
    UiNode::text(buy.gameObject(), "Label", {0, 0}, {400, 140}, 64, UiNode::kWhite).text =
        std::to_string(carselection::kPrice);
    UiNode::image(UiNode::create(buy.gameObject(), "CoinIcon", {0.0f, 0.5f}, {75, 0}, {90, 90}), "coin",
                  UiNode::kWhite);
    clearOfPicture(buy);
    buy.onClick.addListener([] {
        if (auto* screen = carselection::Instance()) screen->Unlockrandom();
    });
    selection.buyButton = &buy;
    Button& video = UiNode::button(s.card, "VehicleVideoButton", {215, -430}, {400, 140}, UiNode::kGreen,
                                   "vehicles.free", 64, UiNode::Widen::Never);
    UiNode::leadingIcon(video, "VideoIcon", 75, 90, "video");
    video.onClick.addListener([] {
        if (auto* screen = carselection::Instance()) screen->unlockwithvideo();
    });
    selection.videoButton = &video;
    UiNode::text(s.card, "UnlockHint", {0, -550}, {900, 60}, 40, {0.45f, 0.5f, 0.6f, 1.0f},
                 "vehicles.unlock_next");
    Button& close =
        UiNode::iconButton(s.card, "CarSelectionCloseButton", {1.0f, 1.0f}, {-70, -70}, 100, "close");
    close.onClick.addListener([m = Ref<GDK_MainMenu>(&menu)] {
        if (m) m->CloseCarSelection();
    });
    selection.closeButton = &close;

    // Drawn over the selection, which stays open under it.
    // Large text: as wide as the screen allows, so that the title and the message keep to one line each.
    UiNode::Overlay error =
        UiNode::overlay(canvas, "ErrorMessage", {UiScale::orLarge(820, 1040), 620}, "vehicles.not_enough");
    menu.ErrorMessage = &error.root;
    UiNode::text(error.card, "Message", {0, 20}, {740, 80}, 46, UiNode::kInk).text =
        TextCatalog::number("vehicles.costs", carselection::kPrice);
    UiNode::button(error.card, "ErrorMessageOkButton", {0, -170}, {360, 120}, UiNode::kBlue, "common.ok", 54)
        .onClick.addListener([m = Ref<GDK_MainMenu>(&menu)] {
            if (m) m->CloseErrorMessage();
        });

    // Below the settings gear in the play view (the title view has its own VEHICLES button).
    Button& open =
        UiNode::iconButton(canvas, "CarSelectionButton", {0.0f, 1.0f}, {90, -345}, 110, "disc_orange");
    UiNode::image(UiNode::create(open.gameObject(), "Picture", {0.5f, 0.5f}, {0, 0}, {84, 84}), "car_white",
                  UiNode::kWhite);
    open.onClick.addListener([m = Ref<GDK_MainMenu>(&menu)] {
        if (m) m->OpenCarSelection();
    });
}
