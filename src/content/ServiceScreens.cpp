/*
 * Builds two service screens in code: the cross-promotion banner, and the coin store with its
 * purchase dialog. Each public builder opens a BuildScope before it adds its manager component and
 * sets that component's fields before the scope closes. The store's widgets are created at once
 * and handed over as pointers, while the promotion manager gets only a template, which runs
 * buildBanner on a new root when a banner is made. Click listeners call back into these
 * components, so a component must live as long as its buttons.
 */
#include "content/ServiceScreens.h"

#include <string>

#include "content/UiNode.h"
#include "content/UiPalette.h"
#include "kit/TextCatalog.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Layers.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiScale.h"
#include "services/CrossPromoPrefab.h"
#include "services/CrossPromotionManager.h"
#include "services/GDK_StoreManager.h"

namespace {

using UiPalette::kInk;
using UiPalette::kWhite;

GameObject& node(GameObject& parent, const std::string& name, glm::vec2 anchor, glm::vec2 position,
                 glm::vec2 size) {
    return UiNode::create(parent, name, anchor, position, size);
}

// The root comes in bare, so the layer and the RectTransform are added here before any child is
// placed in it.
void buildBanner(GameObject& root) {
    root.layer = Layers::UI;
    auto& rect = root.addComponent<RectTransform>();
    // Both anchors lie on one point, the middle of the bottom edge, so sizeDelta is the card's
    // real size and the position is measured up from that edge.
    rect.anchorMin = rect.anchorMax = {0.5f, 0.0f};
    rect.anchoredPosition = {0, 560};
    rect.sizeDelta = {960, 760};
    UiNode::image(root, "panel_white", kWhite, true);
    auto& promo = root.addComponent<CrossPromoPrefab>();
    // Clear of the close button in the card's corner, whatever the language and the text size.
    UiNode::text(root, "Caption", {0, 330}, {680, 60}, 40, {0.45f, 0.5f, 0.6f, 1.0f}, "promo.caption",
                 UiNode::Widen::Never);
    GameObject& picture = node(root, "Picture", {0.5f, 0.5f}, {0, 40}, {900, 450});
    promo.BackGround = &UiNode::image(picture, "", kWhite);
    // Large text: the name's taller letters sit a little higher, clear of the button under them, and the
    // button keeps clear of the play screen's corner buttons.
    const float nameY = UiScale::large() ? -221.0f : -235.0f;
    // With large text the 80 high name box is centred at -221 and ends at -261, just above the
    // button's top edge at -265. A change to either height or position has to keep that order.
    promo.GameName = &UiNode::text(root, "GameName", {0, nameY}, {900, 80}, 62, kInk);
    Button& install = UiNode::button(root, "OpenLink", {0, -320}, {520, 110}, {0.2f, 0.72f, 0.35f, 1.0f},
                                     "promo.get", 54, UiNode::Widen::Never);
    // Capturing promo by reference reaches the component itself, not the local name, so the
    // listener still works after this function has returned.
    install.onClick.addListener([&promo] { promo.OpenLink(); });
    GameObject& close = node(root, "Close", {1.0f, 1.0f}, {-20, -20}, {110, 110});
    auto& closeFace = UiNode::image(close, "close", kWhite, true);
    // This button shows a picture and no label, so its parts are added by hand and the image is
    // named as the graphic it acts on.
    auto& closeButton = close.addComponent<Button>();
    closeButton.targetGraphic = &closeFace;
    closeButton.onClick.addListener([&promo] { promo.HideCrossPromo(); });
}

// The name and description are TextCatalog keys, turned into words in buildStore(). The
// identifier, price and icon are passed on as they stand.
struct SampleItem {
    const char* name;
    const char* description;
    const char* identifier;
    int price;
    const char* icon;
};

// The kit's sample item and two more, to show a store with a choice.
const SampleItem kItems[] = {
    {"store.item.bullets", "store.item.bullets_about", "onehundred_bullets", 100, "star_yellow"},
    {"store.item.key", "store.item.key_about", "golden_key", 250, "key_yellow"},
    {"store.item.gift", "store.item.gift_about", "gift_box", 500, "gift"},
};

}  // namespace

CrossPromotionManager& ServiceScreens::buildCrossPromotion(GameObject& canvas) {
    // The components wake once their editor values are all set, as a scene's do.
    Engine::BuildScope scope(Engine::current());
    GameObject& o = UiNode::stretched(canvas, "CrossPromotion");
    auto& manager = o.addComponent<CrossPromotionManager>();
    // Only the function is stored here. Each banner made from the template gets its own widgets
    // and its own CrossPromoPrefab.
    manager.PromoPrefab = Template("PromoBanner", buildBanner);
    return manager;
}

GDK_StoreManager& ServiceScreens::buildStore() {
    // The scope lasts until the function returns, so the store wakes only after the panel, items
    // and dialog have all been assigned. Adding the component before the scope would let it wake
    // with those pointers unset.
    Engine::BuildScope scope(Engine::current());
    GameObject& root = GameObject::create("Store");
    root.layer = Layers::UI;
    auto& canvas = root.addComponent<Canvas>();
    canvas.sortingOrder = 20;  // above the play screen
    root.addComponent<RectTransform>();
    auto& store = root.addComponent<GDK_StoreManager>();

    GameObject& panel = UiNode::stretched(root, "StorePanel");
    UiNode::image(panel, "", {0.0f, 0.0f, 0.0f, 0.55f}, true);
    store.StorePanel = &panel;
    GameObject& card = node(panel, "Card", {0.5f, 0.5f}, {0, 0}, {960, 1380});
    UiNode::image(card, "panel_white", kWhite, true);
    UiNode::text(card, "Title", {0, 590}, {800, 110}, 84, kInk, "store.title");
    GameObject& balance = node(card, "Balance", {0.5f, 0.5f}, {0, 470}, {420, 100});
    UiNode::image(node(balance, "CoinIcon", {0.0f, 0.5f}, {50, 0}, {90, 90}), "coin", kWhite);
    store.Coins = &UiNode::text(balance, "Coins", {70, 0}, {260, 100}, 64, {0.85f, 0.6f, 0.05f, 1.0f});
    store.Coins->text = "0";
    store.Coins->alignment = TextAnchor::MiddleLeft;

    // Rows are 270 apart, at y 250, -20 and -290. A fourth would be centred at -560, on top of the
    // close button at -580, so more items need a taller card or closer rows.
    for (std::size_t i = 0; i < std::size(kItems); ++i) {
        const SampleItem& s = kItems[i];
        GameObject& row =
            node(card, "Item" + std::to_string(i), {0.5f, 0.5f}, {0, 250.0f - 270.0f * float(i)}, {840, 230});
        auto& face = UiNode::image(row, "panel", {0.93f, 0.95f, 0.99f, 1.0f}, true);
        auto& b = row.addComponent<Button>();
        b.targetGraphic = &face;
        UiNode::image(node(row, "Icon", {0.0f, 0.5f}, {120, 0}, {170, 170}), "", kWhite);
        auto& name = UiNode::text(row, "Name", {80, 35}, {560, 80}, 48, kInk);
        name.alignment = TextAnchor::MiddleLeft;
        // PriceRow carries just the coin, which spans x -200 to -140 in the row. The price text is
        // a child of the row instead, and its box starts at -130, so moving one means moving the
        // other.
        GameObject& priceRow = node(row, "PriceRow", {0.5f, 0.5f}, {80, -45}, {560, 70});
        UiNode::image(node(priceRow, "PriceCoin", {0.0f, 0.5f}, {30, 0}, {60, 60}), "coin", kWhite);
        // The store looks the price text up by name among the button's own children.
        auto& price = UiNode::text(row, "Price", {115, -45}, {490, 70}, 48, {0.85f, 0.6f, 0.05f, 1.0f});
        price.alignment = TextAnchor::MiddleLeft;
        VirtualItem item;
        // The words are looked up once, here, so the item holds the wording current when the store
        // is built.
        item.Name = TextCatalog::text(s.name);
        item.Description = TextCatalog::text(s.description);
        item.Identifier = s.identifier;
        item.Price = s.price;
        item.Icon = s.icon;
        // This pointer ties the item to its row; items are stored in row order.
        item.ItemButton = &b;
        store.VirtualItems.push_back(item);
    }
    Button& close =
        UiNode::button(card, "CloseStore", {0, -580}, {420, 120}, {0.3f, 0.45f, 0.85f, 1.0f}, "common.close");
    close.onClick.addListener([&store] { store.CloseStore(); });

    // The dialog hangs from the root beside StorePanel, not inside it, so either can be shown or
    // hidden without the other.
    GameObject& prompt = UiNode::stretched(root, "PurchasePrompt");
    UiNode::image(prompt, "", {0.0f, 0.0f, 0.0f, 0.45f}, true);
    store.PromptPanel = &prompt;
    GameObject& dialog = node(prompt, "Dialog", {0.5f, 0.5f}, {0, 0}, {860, 520});
    UiNode::image(dialog, "panel_white", kWhite, true);
    store.PromptQuestion = &UiNode::text(dialog, "Question", {0, 90}, {760, 260}, 54, kInk);
    const glm::vec4 colours[2] = {{0.2f, 0.72f, 0.35f, 1.0f}, {0.85f, 0.3f, 0.3f, 1.0f}};
    // Answer 0 is the green button on the left and answer 1 the red one on the right. The button
    // and its text are stored under the same index, so a caption set for an answer appears on the
    // button that gives it.
    for (int a = 0; a < 2; ++a) {
        Button& answer = UiNode::button(dialog, a == 0 ? "Answer0" : "Answer1",
                                        {a == 0 ? -200.0f : 200.0f, -160}, {340, 120}, colours[a], "");
        store.PromptButtons[a] = &answer;
        store.PromptAnswers[a] = &UiNode::text(answer.gameObject(), "Label", {0, 0}, {340, 120}, 50, kWhite);
    }
    return store;
}
