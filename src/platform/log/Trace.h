#pragma once
// Trace: one JSON line per game event (a route begun, a car crashed, a coin picked up, a save written)
// for testers and tools: {"frame": 12, "time": 0.2000, "event": "vehicle.crashed", "vehicle": "BlueCar"}.
// Needs: no cost when off, as most runs are; the same lines for the same input.
// How: the run's context holds a sink only while tracing is on; event() looks it up first and does
// nothing without it, so call sites pass views and numbers and allocate nothing. Times come from the
// virtual clock and numbers are written in a fixed form, so identical runs give identical bytes.

#include <cstdint>
#include <cstdio>
#include <initializer_list>
#include <string>
#include <string_view>
#include <variant>

#include <glm/glm.hpp>

class Trace {
public:
    using Value = std::variant<std::int64_t, double, bool, std::string_view, glm::vec3>;
    struct Field {
        std::string_view key;
        Value value;
    };

    // True while this run traces.
    static bool enabled();
    static void event(std::string_view name, std::initializer_list<Field> fields = {});

    // Starts tracing this run into a file, written as it goes and whole at stop(). False when the file
    // cannot be opened (the reason in `error`): a FIFO or a device is refused, not waited on.
    static bool toFile(const std::string& path, std::string* error = nullptr);
    // Ends tracing; false when a line could not be written.
    static bool stop();
};
