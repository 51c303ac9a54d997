#pragma once
// endPointHolder: a parking spot. It lights up while the vehicle of its colour is on it and, once that
// vehicle has arrived, stops acting as a spot ("Untagged") until the vehicle leaves.

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "state/GameEnums.h"

class Collider;

class endPointHolder : public Component {
public:
    planecolors endpointcolor = planecolors::blue;
    Ref<GameObject> MyParticle;

    void start() override;
    void onTriggerEnter(Collider& other) override;
    void onTriggerStay(Collider& other) override;
    void onTriggerExit(Collider& other) override;

    void OffMyParticle();
    void ONMyParticle();

private:
    // The vehicle's controller when `other` is a vehicle of this spot's colour, else null.
    class planeController* ownVehicle(Collider& other) const;
};
