#pragma once
// The engine's built-in layers; a layer is an index 0..31 on each game object.

#include <string_view>

namespace Layers {
constexpr int Default = 0;
constexpr int TransparentFX = 1;
constexpr int IgnoreRaycast = 2;
constexpr int Water = 4;
constexpr int UI = 5;

// "Ignore Raycast" and "IgnoreRaycast" both name layer 2; unknown names give -1.
int nameToLayer(std::string_view name);
}  // namespace Layers
