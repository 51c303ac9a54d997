#pragma once
// GDK_LoadScreen: what the splash and loading screens share. After DelayTime the target scene loads in
// the background with its activation held back; the bar eases towards the load's progress until it
// shows 80 percent, then runs on to full by itself; once it is nearly full and the scene is ready (0.9),
// the screen covers itself with the fader, lets the scene in and has the fader reveal it there.
// Needs: the fader at any moment (ScreenFader::instance() makes one when no scene brought it).

#include <memory>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/SceneManager.h"
#include "platform/ui/Image.h"

class GDK_LoadScreen : public Component {
public:
    float DelayTime = 0.0f;
    Ref<Image> LoadingBar;
    float FadeDuration = 0.5f;
    std::shared_ptr<AsyncOperation> Async;
    bool LevelLoadComplete = false;

    void start() override;
    void update() override;

    static constexpr float kEaseUntil = 0.8f;       // the bar follows the load's progress up to here
    static constexpr float kActivateAbove = 0.98f;  // and activates the scene once this full
    static constexpr float kReadyProgress = 0.9f;   // a held load's progress once it is ready
    static constexpr float kSettleSeconds = 0.2f;   // after the cover, before the switch

protected:
    // Before the load routine starts.
    virtual void setUp() = 0;
    // The scene load, begun with activation held back.
    virtual std::shared_ptr<AsyncOperation> beginLoad() = 0;

private:
    Routine load();
    Routine activate();
};
