#pragma once
// RewardsDump: the "rewards" part of the --dump snapshot: what a tester looks at between two levels,
// the open screens, the coins and progress shown, the chests, the offers, the selected vehicle, the fader.

#include "platform/storage/JsonValue.h"

class RewardsDump {
public:
    static JsonValue json();
};
