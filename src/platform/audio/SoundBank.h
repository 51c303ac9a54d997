#pragma once
// SoundBank: the game's sounds, made in code rather than shipped as recordings: short tones, jingles,
// noise bursts and two music loops, 16-bit mono at 22050 Hz. Each clip is known by a name; the music and
// effect names match the game's sound kinds ("MenuMusic", "ButtonPressed", ...). Every clip is made on
// the first request for its samples and then shared. The same clips can be written out as WAV files, for a
// device backend that loads files or for listening to them.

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
    // The clip of that name with its samples, made now if need be; null for a name the bank does not have.
    static AudioClipPtr get(std::string_view name);
    // The clip of that name as a handle: its name, rate and length, and no samples. This is what the game
    // holds: where nothing sounds (headless, the silent backend) no clip is ever made, and a device
    // backend takes the samples with withSamples() as it plays. Null for an unknown name.
    static AudioClipPtr outline(std::string_view name);
    // The clip with its samples: itself when it has them, else the bank's clip of its name (made now if
    // need be); null when neither.
    static AudioClipPtr withSamples(const AudioClipPtr& clip);
    // Makes every clip not yet made: a device backend runs it on a worker as it opens, so that no clip is
    // made inside a frame.
    static void makeAll();

    // The clip as a 16-bit PCM mono WAV file.
    static std::vector<std::uint8_t> encodeWav(const AudioClip& clip);
    // Writes "<folder>/<name>.wav" for every clip, each written atomically; the folder is created if need
    // be. False when a file could not be written (the failure is logged with its path).
    static bool writeWavFiles(const std::string& folder);
};
