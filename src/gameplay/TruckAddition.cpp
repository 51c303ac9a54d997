/*
 * Writes a log line when a collider tagged placeablehurdles enters; other colliders are ignored
 * and forceAmount is not used here.
 */
#include "gameplay/TruckAddition.h"

#include "gameplay/Tags.h"
#include "platform/core/GameObject.h"
#include "platform/log/Log.h"
#include "platform/physics/Collider.h"

void TruckAddition::onTriggerEnter(Collider& other) {
    if (other.gameObject().compareTag(Tags::placeablehurdles)) Log::info("hitted");
}
