#pragma once
// ScreenFader: the curtain that scene changes pass behind. Callers queue steps (cover the screen over
// some seconds, load a scene by name, reveal over some seconds); the steps run one after the other on
// the fader, which is kept across scene loads, so a sequence begun in one scene ends in the next.
// instance() finds the run's fader, or makes a default one when no scene has brought one.
// While it covers any part of the screen, or has steps left, its curtain takes every press, so a
// button under a closing scene cannot start a second change.

#include <deque>
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

class Image;

class ScreenFader : public Component {
public:
    static ScreenFader& instance();
    // Makes the run's fader now, hidden, when there is none yet: a scene that will leave through it then
    // makes no objects in that frame. instance() shows it again (as it would have made it then).
    static void prepare();

    // Queued steps.
    void fadeIn(float seconds);  // cover: the curtain goes from clear to opaque
    void loadScene(std::string name);
    void fadeOut(float seconds);  // reveal: opaque to clear
    // The usual change: cover, load, reveal, as one queued sequence.
    void coverLoadReveal(float coverSeconds, std::string scene, float revealSeconds);

    // How much of the screen the curtain hides, 0 (clear) to 1 (opaque).
    float coverage() const { return coverage_; }
    bool busy() const { return !steps_.empty(); }
    // Steps left, the one under way first.
    std::size_t pendingSteps() const { return steps_.size(); }

    void awake() override;
    void update() override;

    static constexpr int kSortingOrder = 2000;  // above every canvas, ad cards included
    static constexpr const char* kObjectName = "ScreenFader";

private:
    bool preparedHidden_ = false;  // made by prepare() and not asked for since
    struct Step {
        enum class Kind { Cover, Load, Reveal } kind;
        float seconds = 0.0f;
        std::string scene;
    };
    void apply();
    void queue(Step step);

    std::deque<Step> steps_;
    float stepSeconds_ = 0.0f;  // time spent in the step under way
    int loadsAtRequest_ = -1;   // scene builds counted when the load step asked for its scene
    float coverage_ = 0.0f;
    Ref<Image> curtain_;
};
