#pragma once
// planeController: what a driving vehicle's contacts mean: coins and golden keys are picked up, another
// vehicle is a crash that sends both home, a hurdle throws the vehicle back, and the spot of its own
// colour counts it as arrived. `Arrived` is this component's own; the run's start clears it through
// resetArrival().

#include <vector>

#include <glm/glm.hpp>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "state/GameEnums.h"

class Collider;

// The curve a vehicle may follow in other modes of play; here only cleared on leaving a spot.
struct BezierPath {
    std::vector<glm::vec3> points;
};
enum class EndOfPathInstruction { Loop, Reverse, Stop };

class planeController : public Component {
public:
    BezierPath* pathCreator = nullptr;
    EndOfPathInstruction end = EndOfPathInstruction::Stop;
    const bool& Arrived = Arrived_;  // read-only view
    planecolors planecolor = planecolors::blue;
    std::vector<Ref<GameObject>> EditableHurdles;
    std::vector<glm::vec3> EditableHurdlesPos;
    std::vector<glm::vec3> EditableHurdlesRot;
    float PowerForce = 35.0f;
    float PowerForce2 = 2.0f;

    void start() override;
    void onTriggerEnter(Collider& other) override;
    void onTriggerExit(Collider& other) override;

    void getPosAndRot();
    void resetHurdles();
    void resetCoins();
    Routine resetPlanes(Ref<GameObject> Opponent);
    Routine AfterHurdle();
    // A run starts from home, off every spot.
    void resetArrival();

    // How long the vehicles concerned are left to physics before they are sent home.
    static constexpr float kCrashResetSeconds = 2.0f;
    static constexpr float kHurdleResetSeconds = 1.3f;
    // A hurdle throws the vehicle with this share of PowerForce.
    static constexpr float kHurdleForceShare = 0.5f;
    // Lifetimes of the sounds and effects copied for each contact.
    static constexpr float kCrashSoundSeconds = 2.0f;
    static constexpr float kCrashSparksSeconds = 4.0f;
    static constexpr float kHurdleSoundSeconds = 1.0f;
    static constexpr float kArrivalSoundSeconds = 2.0f;

    const std::vector<Ref<GameObject>>& pickups() const { return coins; }

private:
    void crashInto(GameObject& other);
    void hitHurdle(GameObject& hurdle);
    void arriveAt(GameObject& spot);
    // Whether this vehicle is one of the level's counted vehicles (not a helping one).
    bool isCounted() const;

    std::vector<Ref<GameObject>> coins;
    bool Arrived_ = false;
};
