#pragma once
// KitDump: the "kit" part of the --dump snapshot: the kit's own screens as they stand, null for those not
// open: the level selection (the chosen level, the open ones), the player selection (the shown player
// and whether it can be played or bought) and the kit play scene (its level, open screens, clock).

#include "platform/storage/JsonValue.h"

class Engine;

class KitDump {
public:
    static JsonValue json(Engine& engine);
};
