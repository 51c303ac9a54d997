#pragma once
// StateDump: the JSON snapshot of the game state that --dump writes (schema in docs/dump.md).

#include <string>

class Engine;

class StateDump {
public:
    static std::string build(Engine& engine);
    // Writes atomically; false (with a logged error) when the file cannot be written.
    static bool write(Engine& engine, const std::string& path);
};
