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

namespace {

struct TwoScenes {
    Engine engine;
    std::vector<std::string> clicks;
    TwoScenes() {
        for (const char* name : {"Menu", "Level1"}) {
            engine.scenes().addScene(name, [this, name] {
                Canvas& canvas = ui_scene::makeCanvas(name);
                ui_scene::makeButton(std::string(name) + "Button", canvas.gameObject(), {0, 0, 1080, 1920},
                                     clicks);
            });
        }
        engine.scenes().loadScene("Menu");
        engine.tick(kFrame);
    }
    void seconds(float s) {
        for (int i = 0; i < int(s / kFrame + 0.5f); ++i) engine.tick(kFrame);
    }
    std::string shownText() const {
        ScreenNotice* notice = ScreenNotice::find();
        if (!notice || !notice->gameObject().activeInHierarchy()) return {};
        auto* text = notice->gameObject().getComponentInChildren<Text>();
        return text ? text->text : std::string();
    }
};

}  // namespace

TEST(ScreenNoticeTest, ShowsItsLineInTheFrameItIsGivenAcrossASceneLoadAndThenGoes) {
    TwoScenes s;
    ScreenNotice::show("NO VIDEO RIGHT NOW");
    EXPECT_EQ(s.shownText(), "NO VIDEO RIGHT NOW") << "told at once, not a frame later";
    s.engine.scenes().loadScene("Level1");
    s.seconds(1.0f);
    EXPECT_EQ(s.shownText(), "NO VIDEO RIGHT NOW") << "a scene change does not cut it short";
    s.seconds(ScreenNotice::kShowSeconds + ScreenNotice::kFadeSeconds);
    EXPECT_EQ(s.shownText(), "");
    EXPECT_FALSE(ScreenNotice::find()->showing());
}

TEST(ScreenNoticeTest, ASecondLineReplacesTheFirstAndStartsItsOwnTime) {
    TwoScenes s;
    ScreenNotice::show("FIRST");
    s.seconds(2.0f);
    ScreenNotice::show("SECOND");
    s.seconds(2.0f);
    EXPECT_EQ(s.shownText(), "SECOND");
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
    s.seconds(0.5f);
    EXPECT_EQ(s.shownText(), "");
    ScreenNotice::show("");
    EXPECT_EQ(s.shownText(), "") << "an empty line is not a notice";
    ScreenNotice::show("READY");
    EXPECT_EQ(s.shownText(), "READY");
}
