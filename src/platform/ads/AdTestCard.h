#pragma once
// AdTestCard: what a shown interstitial or rewarded video looks like from the stand-in networks: a
// full-screen card over the game, with the network, the kind of ad, a countdown and a close button.
// It ends by itself when the countdown runs out (watched to the end), or early when the close button
// is pressed or the simulated viewer gives up (skipped). It runs on unscaled time, as a real ad goes on
// while the game is paused, and is kept across scene loads.

#include <functional>
#include <optional>
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/ui/Canvas.h"

class Text;

class AdTestCard : public Component {
public:
    struct Spec {
        std::string title;                // "Nimbo rewarded video"
        std::string detail;               // the placement or ad unit, and whether the ad is personalised
        double seconds = 5.0;             // the countdown
        std::optional<double> skipAfter;  // the simulated viewer closes the card then
        bool rewarded = false;            // a rewarded video: closing early loses its reward
    };
    // finished: watched to the end; else closed early.
    using Ended = std::function<void(bool finished, double watchedSeconds)>;

    // Opens a card on top of everything; `clicked` runs when the ad itself (not the close button) is
    // pressed.
    static AdTestCard& open(const Spec& spec, Ended ended, std::function<void()> clicked);
    // The card on the screen, if any.
    static AdTestCard* showing();

    void update() override;
    void onDestroy() override;
    // The close button: before the end it is a skip.
    void close();
    double remainingSeconds() const;

    static constexpr int kSortingOrder = Canvas::kDeviceOverlayOrder;

private:
    void end(bool finished);
    void showCountdown();

    Spec spec_;
    double watched_ = 0.0;
    Ended ended_;
    Ref<Text> countdown_;
    bool over_ = false;
};
