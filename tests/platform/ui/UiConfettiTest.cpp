#include "platform/ui/UiConfetti.h"

#include <gtest/gtest.h>

#include <vector>

#include "UiScene.h"
#include "platform/ui/UiMotion.h"

using namespace ui_scene;

namespace {

// A paper of `count` pieces over the whole canvas, hidden until it is shown.
UiConfetti& makePaper(int count) {
    Canvas& canvas = makeCanvas();
    GameObject& o = makeRect("Paper", canvas.gameObject(), {0, 0, 1080, 1920});
    o.setActive(false);
    auto& paper = o.addComponent<UiConfetti>();
    paper.count = count;
    paper.prepare();
    return paper;
}

int shownPieces(const UiConfetti& paper) {
    int shown = 0;
    for (Transform* t : paper.transform().children()) shown += t->gameObject().activeSelf();
    return shown;
}

std::vector<glm::vec2> placesOf(const UiConfetti& paper) {
    std::vector<glm::vec2> places;
    for (Transform* t : paper.transform().children())
        places.push_back(RectTransform::of(t->gameObject()).anchoredPosition);
    return places;
}

}  // namespace

TEST(UiConfettiTest, WhereNoFrameIsEverDrawnNoPieceIsMadeAndABurstStillKeepsItsTime) {
    Engine engine;
    engine.setFramesDrawn(false);
    UiConfetti& paper = makePaper(12);
    EXPECT_TRUE(paper.transform().children().empty());
    paper.gameObject().setActive(true);
    engine.tick(kFrame);
    EXPECT_TRUE(paper.playing());
    const int frames = int(paper.lifetimeSeconds * 60.0f) + 2;
    for (int i = 0; i < frames; ++i) engine.tick(kFrame);
    EXPECT_FALSE(paper.playing());
    EXPECT_TRUE(paper.transform().children().empty());
}

TEST(UiConfettiTest, PiecesShowAndHideInTheSameFramesWhetherOrNotTheyAreDrawn) {
    // Pieces made while the run could still draw (a window that then would not open) stay unmoved
    // once it cannot; drawn ones fly. Both burst and fall away in the same frames.
    struct Case {
        const char* name;
        bool drawn;
    };
    std::vector<int> hiddenAt;
    for (const Case& c : {Case{"drawn", true}, Case{"never drawn", false}}) {
        SCOPED_TRACE(c.name);
        Engine engine;
        UiConfetti& paper = makePaper(12);
        ASSERT_EQ(paper.transform().children().size(), 12u);
        engine.setFramesDrawn(c.drawn);
        paper.gameObject().setActive(true);
        engine.tick(kFrame);
        EXPECT_EQ(shownPieces(paper), 12);
        const std::vector<glm::vec2> before = placesOf(paper);
        for (int i = 0; i < 10; ++i) engine.tick(kFrame);
        EXPECT_EQ(placesOf(paper) != before, c.drawn);
        int frame = 0;
        while (shownPieces(paper) > 0 && frame < 600) {
            engine.tick(kFrame);
            ++frame;
        }
        EXPECT_FALSE(paper.playing());
        hiddenAt.push_back(frame);
    }
    ASSERT_EQ(hiddenAt.size(), 2u);
    EXPECT_EQ(hiddenAt[0], hiddenAt[1]);
    EXPECT_GT(hiddenAt[0], 100);  // 2.4 s of paper, 11 frames of it looked at above
}

TEST(UiConfettiTest, WithReducedMotionNoPieceFliesAndTheBurstKeepsItsTime) {
    Engine engine;
    UiMotion::setReduced(true);
    UiConfetti& paper = makePaper(12);
    paper.gameObject().setActive(true);
    engine.tick(kFrame);
    EXPECT_EQ(shownPieces(paper), 0);
    EXPECT_TRUE(paper.playing());
    for (int i = 0; i < int(paper.lifetimeSeconds * 60.0f) + 2; ++i) engine.tick(kFrame);
    EXPECT_FALSE(paper.playing());
    // Motion back on: the next showing throws paper again.
    UiMotion::setReduced(false);
    paper.gameObject().setActive(false);
    paper.gameObject().setActive(true);
    engine.tick(kFrame);
    EXPECT_EQ(shownPieces(paper), 12);
}
