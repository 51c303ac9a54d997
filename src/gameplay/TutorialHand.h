#pragma once
// TutorialHand: the first level's lesson on the board. A fingertip presses on the car's start pad and
// glides along a faint line to the car's spot, again and again, while the drag hint says the same in
// words. The level's tutorial object; the menu shows it and the first touch hides it.

#include <glm/glm.hpp>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

class TutorialHand : public Component {
public:
    Ref<GameObject> finger;  // what glides: the tutorial object itself, or a part of it
    glm::vec3 from{0.0f};
    glm::vec3 to{0.0f};

    void onEnable() override;
    void update() override;

    // One stroke: a press, the glide to the spot, and a rest there before the next.
    static constexpr float kPressSeconds = 0.4f;
    static constexpr float kGlideSeconds = 1.6f;
    static constexpr float kRestSeconds = 0.6f;
    // The fingertip floats this high over the board, and dips onto it as it presses.
    static constexpr float kHoverMetres = 1.6f;
    static constexpr float kPressedMetres = 0.9f;

private:
    void place(float secondsIn) const;

    double startedAt_ = 0.0;
};
