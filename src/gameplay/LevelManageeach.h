#pragma once
// LevelManageeach: what a level template holds: its counted and helping vehicles, stars, tutorial hint,
// alternative sceneries (one shows) and the confetti effect made when the level starts.

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/Template.h"

class LevelManageeach : public Component {
public:
    std::vector<Ref<GameObject>> Planes;
    std::vector<Ref<GameObject>> Stars;
    std::vector<Ref<GameObject>> HelpingCars;
    Ref<GameObject> Tutorial;
    std::vector<Ref<GameObject>> Environments;
    Ref<GameObject> particle;
    Template SpawnableConfetti;

    void start() override;
    void update() override;

    // Where the confetti hangs in front of the play camera.
    static constexpr glm::vec3 kConfettiOffset{0.0f, 0.0f, 0.943f};
};
