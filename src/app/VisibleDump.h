#pragma once
// VisibleDump: the "visible" part of the --dump snapshot: what the player sees on the screen and the
// board: the panels shown, the texts and the filled bars, the parking spots, the hurdles, the scenery
// chosen, and the preferences as stored (docs/dump.md).

#include "platform/storage/JsonValue.h"

class VisibleDump {
public:
    static JsonValue json();
};
