#pragma once
// AudioClip: a sound in memory: 16-bit mono samples at a sample rate, and a name for logs and tests; or
// a handle of a sound bank clip whose samples are not made yet, which then only knows its length.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct AudioClip {
    std::string name;
    int sampleRate = 22050;
    std::vector<std::int16_t> samples;  // mono
    float seconds = 0.0f;               // the length of a handle without samples (SoundBank::outline)

    float lengthSeconds() const {
        if (samples.empty()) return seconds;
        return sampleRate > 0 ? float(samples.size()) / float(sampleRate) : 0.0f;
    }
};

using AudioClipPtr = std::shared_ptr<const AudioClip>;
