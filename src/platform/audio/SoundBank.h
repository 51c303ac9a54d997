#pragma once
// SoundBank: the game's sounds, made in code rather than shipped as recordings: short tones, jingles,
// noise bursts and two music loops, 16-bit mono at 22050 Hz. Each clip is known by a name; the music and
// effect names match the game's sound kinds ("MenuMusic", "ButtonPressed", ...). Every clip is made on
// the first request and then shared. The same clips can be written out as WAV files, for a device
// backend that loads files or for listening to them.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/audio/AudioClip.h"

class SoundBank {
public:
    static constexpr int kSampleRate = 22050;

    // Every clip name, in a fixed order.
    static const std::vector<std::string>& names();
    // The clip of that name; null for a name the bank does not have.
    static AudioClipPtr get(std::string_view name);

    // The clip as a 16-bit PCM mono WAV file.
    static std::vector<std::uint8_t> encodeWav(const AudioClip& clip);
    // Writes "<folder>/<name>.wav" for every clip, each written atomically; the folder is created if need
    // be. False when a file could not be written (the failure is logged with its path).
    static bool writeWavFiles(const std::string& folder);
};
