#pragma once
// PlayerSelectionScene: builds the kit's "PlayerSelection": the game's nine vehicles on a turning pad,
// one at a time, with name, attribute bars, how a locked one opens, the buy button and the coin balance.

#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "state/GameEnums.h"

class PlayerSelectionScene {
public:
    static constexpr const char* kName = "PlayerSelection";

    // The players, in the order of the progress record's vehicle list.
    struct Player {
        const char* name;
        glm::vec4 colour;
        bool truck;
        ItemPurchaseTypes purchase;
        int price;                    // coins, for VirtualItem
        int levelRequired;            // LevelUnlocked, for LevelBased
        std::vector<int> attributes;  // speed, grip, size: 0 to 100
    };
    static const std::vector<Player>& players();
    static constexpr const char* kAttributeNames[] = {"SPEED", "GRIP", "SIZE"};  // object names
    static constexpr const char* kAttributeKeys[] = {"kit.speed", "kit.grip", "kit.size"};

    static void build();
};
