#pragma once
// KeyNames: the name of each key as input scripts write it ("Back", "A", "F1"), and back.

#include <optional>
#include <string_view>

#include "platform/input/Key.h"

class KeyNames {
public:
    // "" for Key::None and Key::Count.
    static std::string_view name(Key key);
    // "Escape" is the back key too.
    static std::optional<Key> find(std::string_view name);
};
