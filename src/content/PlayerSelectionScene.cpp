/*
 * Puts the vehicle choice screen together in one pass: the camera and pad, then a
 * GDK_PlayerSelection component with an entry for each vehicle, then the canvas widgets it works
 * with. The fixed table in players() drives it, and its order ties together the models, the
 * entries in Players and the vehicle numbers. Widgets reach the component as pointers in
 * SelectionUI and the buttons are bound to its methods, so build() only wires things up and keeps
 * nothing for itself.
 */
#include "content/PlayerSelectionScene.h"

#include "content/KitScreen.h"
#include "content/UiNode.h"
#include "content/art/GameMeshes.h"
#include "gameplay/RotateObject.h"
#include "kit/TextCatalog.h"
#include "platform/core/GameObject.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshFactory.h"
#include "platform/ui/BackKeyButtons.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "shell/GDK_PlayerSelection.h"

namespace {

using IPT = ItemPurchaseTypes;

// The hint is worded once per player while the scene is built: the price for a VirtualItem, the
// level for a LevelBased one, and no text for a player with no purchase type, such as Blue Dart.
std::string howToOpen(const PlayerSelectionScene::Player& p) {
    if (p.purchase == IPT::VirtualItem) return TextCatalog::count("kit.buy_for", p.price);
    if (p.purchase == IPT::LevelBased) return TextCatalog::count("kit.opens_after", p.levelRequired);
    return {};
}

}  // namespace

// The list is made on the first call and shared afterwards, so the returned reference stays valid.
// Moving or inserting a row changes the vehicle number of those after it, so a new vehicle belongs
// at the end.
const std::vector<PlayerSelectionScene::Player>& PlayerSelectionScene::players() {
    static const std::vector<Player> list = {
        {"Blue Dart", {0.2f, 0.45f, 0.95f, 1.0f}, false, IPT::None, 0, 0, {60, 55, 40}},
        {"Red Comet", {0.9f, 0.2f, 0.2f, 1.0f}, false, IPT::VirtualItem, 150, 0, {75, 50, 40}},
        {"Green Gecko", {0.2f, 0.75f, 0.3f, 1.0f}, false, IPT::LevelBased, 0, 3, {55, 80, 40}},
        {"Yellow Cab", {1.0f, 0.82f, 0.15f, 1.0f}, false, IPT::VirtualItem, 300, 0, {65, 65, 45}},
        {"Orange Hauler", {0.96f, 0.55f, 0.15f, 1.0f}, true, IPT::LevelBased, 0, 8, {40, 60, 90}},
        {"Purple Haze", {0.6f, 0.3f, 0.85f, 1.0f}, false, IPT::VirtualItem, 500, 0, {85, 60, 40}},
        {"Pink Flamingo", {0.95f, 0.45f, 0.7f, 1.0f}, false, IPT::LevelBased, 0, 15, {70, 75, 40}},
        {"Grey Mover", {0.6f, 0.62f, 0.66f, 1.0f}, true, IPT::VirtualItem, 800, 0, {45, 70, 100}},
        {"Black Panther", {0.15f, 0.15f, 0.18f, 1.0f}, false, IPT::LevelBased, 0, 25, {95, 85, 45}},
    };
    return list;
}

void PlayerSelectionScene::build() {
    KitScreen::Screen screen = KitScreen::open(KitScreen::kMenuSky);
    GameObject& canvas = screen.canvas;
    // The pad stands in the upper half of the screen, under the title.
    screen.camera.transform().setPosition({0.0f, 6.0f, 14.5f});
    // Aiming 3 units below the pad, which stands at the origin, is what lifts it above the middle
    // of the picture and leaves the lower part for the bars and buttons.
    screen.camera.transform().lookAt({0.0f, -3.0f, 0.0f});
    KitScreen::model("Pad", MeshFactory::cylinder(3.6f, 0.3f, 24, {0.85f, 0.88f, 0.93f, 1.0f}),
                     {0.0f, -0.15f, 0.0f});

    auto& select = canvas.addComponent<GDK_PlayerSelection>();
    select.PreviousScene = Scenes::LevelSelection;
    select.NextScene = Scenes::GamePlay;
    select.EnableLoadingScreen = false;  // the loading screen always goes on to the play scene
    for (std::size_t i = 0; i < players().size(); ++i) {
        // All models are placed on the same spot, the centre of the pad, so they would overlap if
        // more than one were shown.
        const Player& p = players()[i];
        // Player i is vehicle i of the save's list, so it wears that vehicle's model.
        GameObject& model = KitScreen::model("Player" + std::to_string(i),
                                             GameMeshes::vehicle(static_cast<int>(i), p.colour, p.truck),
                                             {0.0f, 0.0f, 0.0f}, 30.0f);
        model.addComponent<RotateObject>().axisSpeed = {0.0f, 35.0f, 0.0f};
        // The values are matched by position, so their order has to follow the fields of the
        // Players entry. The entry points at the model in the scene and does not hold a copy.
        select.Players.push_back(
            {p.name, &model, howToOpen(p), p.attributes, p.purchase, p.price, p.levelRequired});
    }

    // This has to be a reference: the assignments below must land in the component itself, not in
    // a copy.
    GDK_PlayerSelection::Selection_UI& ui = select.SelectionUI;
    KitScreen::title(canvas, "kit.choose_vehicle", -250);
    ui.CoinsAmount = &KitScreen::coinBalance(canvas, "CoinsAmount");
    ui.PreviousPlayer = &UiNode::iconButton(canvas, "PreviousPlayer", {0.5f, 0.5f}, {-420, 420}, 150, "prev");
    KitScreen::bind(*ui.PreviousPlayer, select, &GDK_PlayerSelection::SelectPrevious);
    ui.NextPlayer = &UiNode::iconButton(canvas, "NextPlayer", {0.5f, 0.5f}, {420, 420}, 150, "next");
    KitScreen::bind(*ui.NextPlayer, select, &GDK_PlayerSelection::SelectNext);
    ui.PlayerName = &UiNode::outlined(canvas, "PlayerName", {0.5f, 0.5f}, {0, 130}, {900, 120}, 80);

    GameObject& bars = UiNode::create(canvas, "Attributes", {0.5f, 0.5f}, {0, -110}, {900, 340});
    UiNode::image(bars, "panel_white", KitScreen::kWhite);
    // The rows stand at y 100, 0 and -100 for i = 0, 1 and 2. The count of 3 must agree with
    // kAttributeNames, kAttributeKeys and the three values in each player's attributes.
    for (int i = 0; i < 3; ++i) {
        const float y = 100.0f - 100.0f * i;
        UiNode::text(bars, std::string(kAttributeNames[i]) + "Caption", {-290, y}, {240, 80}, 46,
                     KitScreen::kInk, kAttributeKeys[i]);
        GameObject& track = UiNode::create(bars, std::string(kAttributeNames[i]) + "Track", {0.5f, 0.5f},
                                           {110, y}, {540, 44});
        UiNode::image(track, "", {0.76f, 0.79f, 0.85f, 1.0f});
        // The fill has the full 540 by 44 size of its track. The Filled type with the Horizontal
        // method lets part of that width be drawn, so a value is shown without resizing the
        // object.
        Image& fill = UiNode::image(UiNode::create(track, "Fill", {0.5f, 0.5f}, {0, 0}, {540, 44}), "",
                                    KitScreen::kGold);
        fill.imageType = Image::Type::Filled;
        fill.fillMethod = Image::FillMethod::Horizontal;
        // Bars are added in the order speed, grip, size, the same as the numbers in attributes, so
        // bar i belongs to attribute i.
        ui.AtrributeFillBars.emplace_back(&fill);
    }

    GameObject& info = UiNode::create(canvas, "PlayerInfo", {0.5f, 0.5f}, {0, -400}, {860, 110});
    UiNode::image(info, "pill", {0.05f, 0.1f, 0.2f, 0.45f});
    UiNode::image(UiNode::create(info, "Lock", {0.0f, 0.5f}, {70, 0}, {80, 80}), "lock", KitScreen::kWhite);
    ui.PlayerInfoObject = &info;
    // The text is moved 40 to the right of the pill's centre because the lock takes up the left
    // end.
    ui.PlayerInfoText = &UiNode::outlined(info, "PlayerInfoText", {0.5f, 0.5f}, {40, 0}, {740, 100}, 46);

    // The amount gets a text of its own, PurchaseAmount, apart from the button's label, so it can
    // sit beside the coin and be set through the pointer kept in the UI.
    Button& buy = UiNode::button(canvas, "PurchaseButton", {0, -560}, {520, 140}, KitScreen::kGreen, "", 0);
    UiNode::image(UiNode::create(buy.gameObject(), "CoinIcon", {0.0f, 0.5f}, {90, 0}, {90, 90}), "coin",
                  KitScreen::kWhite);
    ui.PurchaseAmount =
        &UiNode::text(buy.gameObject(), "PurchaseAmount", {40, 0}, {340, 120}, 64, KitScreen::kWhite);
    ui.PurchaseButton = &buy;
    KitScreen::bind(buy, select, &GDK_PlayerSelection::PurchasePlayer);

    // Back and Play are 420 wide and centred at -250 and 250, which leaves 80 between them.
    // Widening is turned off for both, so a longer label cannot use up that gap.
    Button& back = UiNode::button(canvas, "BackButton", {-250, -800}, {420, 140}, KitScreen::kBlue,
                                  "common.back", 60, UiNode::Widen::Never);
    KitScreen::bind(back, select, &GDK_PlayerSelection::BackButton);
    Button& play = UiNode::button(canvas, "PlayButton", {250, -800}, {420, 140}, KitScreen::kGreen,
                                  "common.play", 60, UiNode::Widen::Never);
    KitScreen::bind(play, select, &GDK_PlayerSelection::NextButton);
    ui.PlayLevel = &play;
    // Hands the Back button to the screen's back key handling, so the key and the button share one
    // action.
    screen.back.buttons.emplace_back(&back);
}
