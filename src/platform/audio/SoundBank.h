#pragma once
// SoundBank: the clips a game registers, 16-bit mono at 22050 Hz, each known by a name and made in code
// by the recipe it was registered with. Every clip is made on the first request for its samples and then
// shared. The same clips can be written out as WAV files, for a device backend that loads files or for
// listening to them.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/audio/AudioClip.h"

class SoundBank {
public:
    static constexpr int kSampleRate = 22050;

    // Makes a clip's samples at kSampleRate.
    using Make = std::function<std::vector<std::int16_t>()>;
    // Registers a clip `seconds` long, made by `make` when its samples are first wanted. A name already
    // registered keeps its first recipe (false).
    static bool add(std::string name, double seconds, Make make);

    // Every clip name, in the order registered.
    static std::vector<std::string> names();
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
