#pragma once
// GameSprites: the game's UI pictures (buttons, coins, keys, vehicles seen from the side, panels),
// painted in code from shapes, each registered with the sprite atlas under the sprite names the game's
// screens show it by.

class GameSprites {
public:
    // Registers every picture with the sprite atlas, once; later calls do nothing.
    static void registerAll();
};
