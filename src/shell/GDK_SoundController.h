#pragma once
// GDK_SoundController: the run's music and effect player. Every sound request of the game goes through
// it, and only after GameManager::IsSFXControllerAvailable() says it exists.

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "state/GameEnums.h"

class GDK_SoundController : public Component {
public:
    static GDK_SoundController* Instance();

    void awake() override;
    void onDestroy() override;

    void PlayOneShot(SoundType sound);
    // The effects asked for so far in this run, oldest first.
    const std::vector<SoundType>& playedEffects() const { return played_; }

private:
    static Ref<GDK_SoundController> instance;
    std::vector<SoundType> played_;
};
