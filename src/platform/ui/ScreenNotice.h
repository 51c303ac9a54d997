#pragma once
// ScreenNotice: one short line told to the player over whatever screen is up ("NO VIDEO RIGHT NOW",
// "THE PAGE COULD NOT BE OPENED"), on a dark band near the bottom, for a few seconds, then faded out.
// Kept across scene loads, so a notice given as a scene changes is still read in the next one; a second
// notice replaces the first. It takes no presses: nothing under it stops working while it shows.
// show() makes the run's notice the first time (prepare() makes it ahead, hidden, so that the frame of
// the first notice makes no objects).

#include <string>
#include <string_view>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

class CanvasGroup;
class Text;

class ScreenNotice : public Component {
public:
    static void show(std::string_view line);
    static void prepare();
    // The sprite the band behind the line shows; empty (the first) draws a plain rectangle.
    static void setBandSprite(std::string name);
    // The run's notice, or none before the first show() or prepare().
    static ScreenNotice* find();

    // What is being shown, or empty once the notice has gone.
    const std::string& line() const { return line_; }
    bool showing() const { return !line_.empty(); }

    void awake() override;
    void update() override;

    static constexpr float kShowSeconds = 2.6f;  // fully shown
    static constexpr float kFadeSeconds = 0.4f;  // then faded out
    static constexpr int kSortingOrder = 1900;   // over ad cards, under the fader's curtain
    static constexpr const char* kObjectName = "ScreenNotice";

private:
    void display(std::string_view line);

    std::string line_;
    float shownSeconds_ = 0.0f;
    Ref<Text> text_;
    Ref<CanvasGroup> group_;
};
