/*
 * Maps the built-in layer names to their numbers by exact, case-sensitive comparison; index 3 has
 * no name.
 */
#include "platform/core/Layers.h"

int Layers::nameToLayer(std::string_view name) {
    if (name == "Default") return Default;
    if (name == "TransparentFX") return TransparentFX;
    if (name == "Ignore Raycast" || name == "IgnoreRaycast") return IgnoreRaycast;
    if (name == "Water") return Water;
    if (name == "UI") return UI;
    return -1;
}
