#pragma once
// MenuDump: the shell's part of the state dump: the scenes built in this run (the last few, oldest
// first), the menu's panels open now, the volume and the splash or loading bar.

#include "platform/storage/JsonValue.h"

class Engine;

class MenuDump {
public:
    static JsonValue json(Engine& engine);
};
