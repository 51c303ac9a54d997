#pragma once
// GameSounds: the game's sounds, made in code rather than shipped as recordings: short tones, jingles,
// noise bursts and two music loops. The music and effect names match the game's sound kinds
// ("MenuMusic", "ButtonPressed", ...); registerAll() gives their recipes to the SoundBank.

#include <string_view>

#include "platform/audio/AudioClip.h"

class GameSounds {
public:
    // Registers every clip with the SoundBank, once; later calls do nothing.
    static void registerAll();
    // The handle of one of the game's clips (registering them first if need be); null for a name that
    // is not one of them.
    static AudioClipPtr clip(std::string_view name);
};
