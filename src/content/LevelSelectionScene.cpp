/*
 * Builds the level selection screen from the list of levels. LevelSelectionScene::build lays a
 * grid of buttons on a card, then the highlight frame, the information line and the Back and Next
 * buttons, all under one canvas. The GDK_LevelSelection component on that canvas ties them
 * together: build hands it the panel, the frame, the text and one information line per level, and
 * binds both buttons to its methods. The component is added before the grid because the loop fills
 * its LevelInfo.
 */
#include "content/LevelSelectionScene.h"

#include <string>

#include "content/KitScreen.h"
#include "content/UiNode.h"
#include "kit/TextCatalog.h"
#include "platform/core/GameObject.h"
#include "platform/ui/BackKeyButtons.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiScale.h"
#include "shell/GDK_LevelSelection.h"

namespace {

const std::string& counted(std::size_t n, std::string_view base) {
    return TextCatalog::count(base, static_cast<int>(n));
}

// One line on what the level holds.
std::string levelInfo(int number, const LevelSpec& spec) {
    // Vehicles are always named, the other kinds only when the level has some. A level with three
    // vehicles, two coins and no keys or hurdles gives two counted texts joined by ", ", which
    // then fill "what" in the line.
    std::string holds = counted(spec.vehicles.size(), "kit.info.vehicles");
    if (!spec.coins.empty()) holds += ", " + counted(spec.coins.size(), "kit.info.coins");
    if (!spec.keys.empty()) holds += ", " + counted(spec.keys.size(), "kit.info.keys");
    if (!spec.hurdles.empty()) holds += ", " + counted(spec.hurdles.size(), "kit.info.hurdles");
    return TextCatalog::fill("kit.info.level", {{"n", std::to_string(number)}, {"what", holds}});
}

// A bar along one edge of its parent, `thickness` wide, reaching `overhang` beyond it.
void edge(GameObject& parent, const char* name, glm::vec2 anchorMin, glm::vec2 anchorMax, glm::vec2 offsetMin,
          glm::vec2 offsetMax) {
    // Position and size are zero here because the anchors and offsets below decide both.
    GameObject& bar = UiNode::create(parent, name, {0.5f, 0.5f}, {0, 0}, {0, 0});
    RectTransform& r = RectTransform::of(bar);
    r.anchorMin = anchorMin;
    r.anchorMax = anchorMax;
    r.setOffsetMin(offsetMin);
    r.setOffsetMax(offsetMax);
    UiNode::image(bar, "", KitScreen::kGold);
}

// The frame around the chosen level: stretched over the button it is moved onto, drawn just outside it.
GameObject& highlightFrame(GameObject& parent) {
    GameObject& frame = UiNode::stretched(parent, "HighlightState");
    // Each bar is t thick and its outer side lies `out` beyond the parent. The top bar runs from
    // 12 - 14 = -2 to 12 about the upper edge, so 2 units overlap the button; over a button 150
    // wide it is 150 + 24 = 174 long. The bars all reach the outer corners, so the frame closes
    // without gaps.
    constexpr float t = 14.0f, out = 12.0f;
    edge(frame, "Top", {0, 1}, {1, 1}, {-out, out - t}, {out, out});
    edge(frame, "Bottom", {0, 0}, {1, 0}, {-out, -out}, {out, -out + t});
    edge(frame, "Left", {0, 0}, {0, 1}, {-out, -out}, {-out + t, out});
    edge(frame, "Right", {1, 0}, {1, 1}, {out - t, -out}, {out, out});
    return frame;
}

}  // namespace

void LevelSelectionScene::build(const std::vector<LevelSpec>& levels) {
    KitScreen::Screen screen = KitScreen::open(KitScreen::kMenuSky);
    GameObject& canvas = screen.canvas;
    KitScreen::title(canvas, "kit.select_level");

    const int count = static_cast<int>(levels.size());
    // Rounds up, so a part-filled last row still counts: 30 levels give 34 / 5 = 6 rows, 31 give
    // 7.
    const int rows = (count + kColumns - 1) / kColumns;
    constexpr float kStep = 180.0f, kButton = 150.0f;
    // For 30 levels the card is 5 * 180 + 80 = 980 by 6 * 180 + 80 = 1160, growing in height with
    // the rows.
    const glm::vec2 cardSize{kColumns * kStep + 80.0f, rows * kStep + 80.0f};
    GameObject& card = UiNode::create(canvas, "LevelsCard", {0.5f, 0.5f}, {0, 70}, cardSize);
    UiNode::image(card, "panel_white", KitScreen::kWhite);
    GameObject& panel = UiNode::stretched(card, "LevelsPanel");

    auto& select = canvas.addComponent<GDK_LevelSelection>();
    select.PreviousScene = Scenes::MainMenu;
    select.NextScene = Scenes::PlayerSelection;
    select.EnableLoadingScreen = false;  // the loading screen always goes on to the play scene
    select.EnableLevelInfo = true;
    select.EnableDynamicLabels = true;
    select.LevelsPanel = &panel;

    for (int i = 0; i < count; ++i) {
        const int column = i % kColumns, row = i / kColumns;
        // Centres the grid on the panel, with the first row at the top. With six rows, level 8 (i
        // = 7) is in column 2, row 1, at (0, 1.5 * 180) = (0, 270).
        const glm::vec2 at{(column - (kColumns - 1) * 0.5f) * kStep, ((rows - 1) * 0.5f - row) * kStep};
        Button& b = UiNode::button(panel, "LevelButton", at, {kButton, kButton}, KitScreen::kBlue, "", 0,
                                   UiNode::Widen::Never);
        // The cast is unchecked and holds only while the button's target graphic is an Image.
        static_cast<Image*>(b.targetGraphic.get())->sprite = "panel";
        UiNode::text(b.gameObject(), "Label", {0, 0}, {kButton, kButton}, 72, KitScreen::kWhite);
        GameObject& lock =
            UiNode::create(b.gameObject(), GDK_LevelSelection::kLockName, {0.5f, 0.5f}, {0, 0}, {80, 80});
        UiNode::image(lock, "lock", KitScreen::kWhite);
        lock.setActive(false);
        // Added in button order, so entry i describes button i, while the number shown counts from
        // 1.
        select.LevelInfo.push_back(levelInfo(i + 1, levels[static_cast<std::size_t>(i)]));
    }
    select.HighlightState = &highlightFrame(panel);

    // Large text: a level's line may take two lines, and the panel behind it grows to hold them.
    GameObject& info = UiNode::create(canvas, "InfoPanel", {0.5f, 0.5f}, {0, 70 - cardSize.y * 0.5f - 100},
                                      {cardSize.x, UiScale::orLarge(120, 170)});
    UiNode::image(info, "pill", {0.05f, 0.1f, 0.2f, 0.45f});
    select.InfoPanel = &info;
    // The text stays 60 narrower than its panel, and its height must remain below the panel's in
    // both text sizes: 110 in 120, and 130 in 170.
    select.InfoText = &UiNode::outlined(info, "InfoText", {0.5f, 0.5f}, {0, 0},
                                        {cardSize.x - 60, UiScale::orLarge(110, 130)}, 48);

    Button& back = UiNode::button(canvas, "BackButton", {-250, -800}, {420, 140}, KitScreen::kBlue,
                                  "common.back", 60, UiNode::Widen::Never);
    KitScreen::bind(back, select, &GDK_LevelSelection::BackButton);
    Button& next = UiNode::button(canvas, "NextButton", {250, -800}, {420, 140}, KitScreen::kGreen,
                                  "common.next", 60, UiNode::Widen::Never);
    KitScreen::bind(next, select, &GDK_LevelSelection::NextButton);
    // Only Back is put in the screen's back list; Next is left out, so going back cannot trigger
    // it.
    screen.back.buttons.emplace_back(&back);
}
