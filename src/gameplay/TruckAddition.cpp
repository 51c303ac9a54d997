#include "gameplay/TruckAddition.h"

#include "platform/core/GameObject.h"
#include "platform/log/Log.h"
#include "platform/physics/Collider.h"

void TruckAddition::onTriggerEnter(Collider& other) {
    if (other.gameObject().compareTag("placeablehurdles")) Log::info("hitted");
}
