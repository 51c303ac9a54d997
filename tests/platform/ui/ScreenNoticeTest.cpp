// The screen notice: one line told to the player, kept over a scene change, gone after its time, and
// never in the way of a press.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "UiScene.h"
#include "platform/core/Engine.h"
#include "platform/ui/ScreenNotice.h"
#include "platform/ui/Text.h"

using ui_scene::kFrame;

using ui_scene::TwoScenes;

namespace {

void seconds(TwoScenes& s, float seconds) {
    s.frames(int(seconds / kFrame + 0.5f));
}

// The notice's line while it is on screen, else empty.
std::string shownText() {
    ScreenNotice* notice = ScreenNotice::find();
    if (!notice || !notice->gameObject().activeInHierarchy()) return {};
    auto* text = notice->gameObject().getComponentInChildren<Text>();
    return text ? text->text : std::string();
}

}  // namespace

TEST(ScreenNoticeTest, ShowsItsLineInTheFrameItIsGivenAcrossASceneLoadAndThenGoes) {
    TwoScenes s;
    ScreenNotice::show("NO VIDEO RIGHT NOW");
    EXPECT_EQ(shownText(), "NO VIDEO RIGHT NOW") << "told at once, not a frame later";
    s.engine.scenes().loadScene("Level1");
    seconds(s, 1.0f);
    EXPECT_EQ(shownText(), "NO VIDEO RIGHT NOW") << "a scene change does not cut it short";
    seconds(s, ScreenNotice::kShowSeconds + ScreenNotice::kFadeSeconds);
    EXPECT_EQ(shownText(), "");
    EXPECT_FALSE(ScreenNotice::find()->showing());
}

TEST(ScreenNoticeTest, ASecondLineReplacesTheFirstAndStartsItsOwnTime) {
    TwoScenes s;
    ScreenNotice::show("FIRST");
    seconds(s, 2.0f);
    ScreenNotice::show("SECOND");
    seconds(s, 2.0f);
    EXPECT_EQ(shownText(), "SECOND");
    EXPECT_EQ(findObjectsOfType<ScreenNotice>(true).size(), 1u) << "one notice for the run";
}

TEST(ScreenNoticeTest, PressesReachTheScreenUnderTheNotice) {
    TwoScenes s;
    ScreenNotice::show("THE PAGE COULD NOT BE OPENED");
    // The band lies near the bottom of the screen, at the middle.
    ui_scene::tap(s.engine, {540, 330});
    EXPECT_EQ(s.clicks, std::vector<std::string>{"MenuButton"});
}

TEST(ScreenNoticeTest, APreparedNoticeShowsNothingUntilGivenALine) {
    TwoScenes s;
    ScreenNotice::prepare();
    seconds(s, 0.5f);
    EXPECT_EQ(shownText(), "");
    ScreenNotice::show("");
    EXPECT_EQ(shownText(), "") << "an empty line is not a notice";
    ScreenNotice::show("READY");
    EXPECT_EQ(shownText(), "READY");
}
