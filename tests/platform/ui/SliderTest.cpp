#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "UiScene.h"
#include "platform/ui/Slider.h"

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using namespace ui_scene;

namespace {
// A volume slider whose track runs from x 100 to x 500 at y 1000..1100.
struct VolumeScene {
    Engine engine;
    Slider* slider;
    std::vector<float> heard;

    VolumeScene() {
        auto& canvas = makeCanvas();
        auto& o = makeRect("volume", canvas.gameObject(), {100, 1000, 400, 100});
        o.addComponent<Image>();
        slider = &o.addComponent<Slider>();
        slider->onValueChanged.addListener([this](float v) { heard.push_back(v); });
    }
    void frame() { engine.tick(kFrame); }
};
}  // namespace

TEST(SliderTest, DragSetsTheValueFromThePointerAlongTheTrack) {
    VolumeScene s;
    Input::simulatePointerDown({300, 1050});
    s.frame();
    EXPECT_FLOAT_EQ(s.slider->value(), 0.5f);
    Input::simulatePointerMove({400, 1200});  // leaving the track upwards keeps the drag
    s.frame();
    EXPECT_FLOAT_EQ(s.slider->value(), 0.75f);
    Input::simulatePointerMove({900, 1050});
    s.frame();
    s.frame();  // held still past the end: no new change
    Input::simulatePointerMove({50, 1050});
    s.frame();
    Input::simulatePointerUp({50, 1050});
    s.frame();
    Input::simulatePointerMove({300, 1050});  // no press: no change
    s.frame();
    EXPECT_THAT(s.heard, ElementsAre(0.5f, 0.75f, 1.0f, 0.0f));
    EXPECT_FLOAT_EQ(s.slider->value(), 0.0f);
}

TEST(SliderTest, ListenersHearOnlyRealChanges) {
    VolumeScene s;
    s.slider->setValue(0.0f);  // already 0
    s.slider->setValue(0.4f);
    s.slider->setValue(0.4f);
    s.slider->setValueWithoutNotify(0.9f);
    s.slider->setValue(0.9f);
    s.slider->setValue(7.0f);  // clamped to 1
    s.slider->setValue(2.0f);  // clamped to 1 again: no change
    EXPECT_THAT(s.heard, ElementsAre(0.4f, 1.0f));
    // Narrowing the range pulls the value in, and that is a change.
    s.slider->setMaxValue(0.5f);
    EXPECT_THAT(s.heard, ElementsAre(0.4f, 1.0f, 0.5f));
    EXPECT_FLOAT_EQ(s.slider->normalizedValue(), 1.0f);
}

TEST(SliderTest, WholeNumbersRoundTheDraggedValue) {
    VolumeScene s;
    s.slider->wholeNumbers = true;
    s.slider->setMaxValue(10.0f);
    Input::simulatePointerDown({330, 1050});  // 57.5% of the way: 5.75
    s.frame();
    Input::simulatePointerMove({335, 1050});  // 5.875: still 6
    s.frame();
    EXPECT_THAT(s.heard, ElementsAre(6.0f));
}

TEST(SliderTest, LockedSliderIgnoresThePointer) {
    VolumeScene s;
    s.slider->setValue(0.3f);
    s.slider->interactable = false;
    Input::simulatePointerDown({450, 1050});
    s.frame();
    Input::simulatePointerMove({480, 1050});
    s.frame();
    EXPECT_FLOAT_EQ(s.slider->value(), 0.3f);
    EXPECT_THAT(s.heard, ElementsAre(0.3f));
}
