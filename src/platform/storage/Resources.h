#pragma once
// Resources: the JSON assets shipped in the game's data folder, found by a path without extension.

#include <optional>
#include <string>
#include <string_view>

class Resources {
public:
    // Contents of <dataRoot>/resources/<path>.json, e.g. load("TalvikDevKit/TalvikDevKitMaster").
    // The path may come from data, so it must stay inside the resources folder: an absolute path, a ".."
    // part or a backslash is refused. Refused, missing or unreadable: an error is logged and nullopt
    // returned.
    static std::optional<std::string> load(std::string_view path);
};
