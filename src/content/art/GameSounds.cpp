#include "content/art/GameSounds.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "platform/audio/SoundBank.h"

// Sound design: every clip fades in over a few milliseconds and out to silence, so nothing clicks;
// the music loops are whole bars that end where they start. Noise comes from a fixed-seed generator, so
// the clips are the same on every run and every machine.

namespace {

constexpr double kRate = SoundBank::kSampleRate;
constexpr double kTwoPi = 6.283185307179586;

enum class Wave { Sine, Triangle, Square, Saw };

double midiHz(int note) {
    return 440.0 * std::pow(2.0, (note - 69) / 12.0);
}

double waveAt(Wave w, double phase) {  // phase in cycles, 0..1
    switch (w) {
        case Wave::Sine:
            return std::sin(kTwoPi * phase);
        case Wave::Triangle:
            return 1.0 - 4.0 * std::abs(phase - 0.5);
        case Wave::Square:
            return phase < 0.5 ? 0.6 : -0.6;  // softer than full scale: squares sound loud
        case Wave::Saw:
            return (2.0 * phase - 1.0) * 0.7;
    }
    return 0.0;
}

class Synth {
public:
    explicit Synth(double seconds) : buf_(std::size_t(std::llround(seconds * kRate)), 0.0f) {}

    // A note from `start` for `seconds`, gliding from f0 to f1 Hz, decaying by exp(-decay * t).
    void note(Wave w, double f0, double f1, double start, double seconds, double peak, double decay = 0.0) {
        const std::size_t from = std::size_t(start * kRate);
        const std::size_t count = std::size_t(seconds * kRate);
        const double attack = 0.004 * kRate, release = std::min(0.02 * kRate, count * 0.5);
        double phase = 0.0;
        for (std::size_t i = 0; i < count && from + i < buf_.size(); ++i) {
            const double t = i / kRate, along = double(i) / double(count);
            double env =
                std::min(1.0, i / attack) * std::min(1.0, (count - i) / release) * std::exp(-decay * t);
            buf_[from + i] += float(peak * env * waveAt(w, phase));
            phase += (f0 + (f1 - f0) * along) / kRate;
            phase -= std::floor(phase);
        }
    }
    void note(Wave w, int midi, double start, double seconds, double peak, double decay = 0.0) {
        note(w, midiHz(midi), midiHz(midi), start, seconds, peak, decay);
    }

    // White noise through a one-pole low-pass (`smoothing` 0 = raw, near 1 = dull rumble).
    void noise(double start, double seconds, double peak, double decay, double smoothing) {
        const std::size_t from = std::size_t(start * kRate);
        const std::size_t count = std::size_t(seconds * kRate);
        const double attack = 0.002 * kRate, release = std::min(0.01 * kRate, count * 0.5);
        double low = 0.0;
        for (std::size_t i = 0; i < count && from + i < buf_.size(); ++i) {
            seed_ = seed_ * 1664525u + 1013904223u;
            const double white = double(seed_ >> 8) / double(1u << 24) * 2.0 - 1.0;
            low = smoothing * low + (1.0 - smoothing) * white;
            const double env = std::min(1.0, i / attack) * std::min(1.0, (count - i) / release) *
                               std::exp(-decay * (i / kRate));
            buf_[from + i] += float(peak * env * low / std::max(0.2, 1.0 - smoothing));
        }
    }

    // Scales the loudest sample to `peak` of full scale.
    std::vector<std::int16_t> finish(double peak) {
        float loudest = 0.0f;
        for (float s : buf_) loudest = std::max(loudest, std::abs(s));
        const double gain = loudest > 0.0f ? peak / loudest : 0.0;
        std::vector<std::int16_t> samples;
        samples.reserve(buf_.size());
        for (float s : buf_)
            samples.push_back(std::int16_t(std::lround(std::clamp(s * gain, -1.0, 1.0) * 32767.0)));
        return samples;
    }

private:
    std::vector<float> buf_;
    std::uint32_t seed_ = 12345u;
};

// Four chords of a bar each at 120 beats a minute: 8 seconds, looping.
void menuMusic(Synth& s) {
    const int chords[4][3] = {{60, 64, 67}, {57, 60, 64}, {53, 57, 60}, {55, 59, 62}};  // C Am F G
    const int arp[8] = {0, 1, 2, 1, 3, 2, 1, 2};
    for (int bar = 0; bar < 4; ++bar) {
        const double t0 = bar * 2.0;
        for (int beat = 0; beat < 4; ++beat)
            s.note(Wave::Triangle, chords[bar][0] - 24, t0 + beat * 0.5, 0.45, 0.5, 3.0);
        for (int i = 0; i < 8; ++i) {
            int k = arp[i];
            int midi = k == 3 ? chords[bar][0] + 12 : chords[bar][k];
            s.note(Wave::Sine, midi + 12, t0 + i * 0.25, 0.24, 0.3, 5.0);
        }
        s.note(Wave::Triangle, chords[bar][2] + 12, t0, 1.9, 0.12, 0.8);  // a soft pad on the fifth
    }
}

// Driving loop in A minor with a kick and off-beat hats: 8 seconds, looping.
void gamePlayMusic(Synth& s) {
    const int roots[4] = {57, 53, 60, 55};  // Am F C G
    const int lead[16] = {69, 72, 76, 72, 65, 69, 72, 69, 72, 76, 79, 76, 67, 71, 74, 71};
    for (int bar = 0; bar < 4; ++bar) {
        const double t0 = bar * 2.0;
        for (int beat = 0; beat < 4; ++beat) {
            const double t = t0 + beat * 0.5;
            s.note(Wave::Sine, 150.0, 45.0, t, 0.18, 0.8, 12.0);           // kick
            s.noise(t + 0.25, 0.05, 0.15, 60.0, 0.1);                      // hat
            s.note(Wave::Saw, roots[bar] - 24, t, 0.22, 0.35, 6.0);        // bass on the beat
            s.note(Wave::Saw, roots[bar] - 12, t + 0.25, 0.2, 0.25, 6.0);  // and its octave off it
        }
        for (int i = 0; i < 4; ++i) s.note(Wave::Square, lead[bar * 4 + i], t0 + i * 0.5, 0.4, 0.16, 3.0);
    }
}

void gameSplash(Synth& s) {
    const int notes[4] = {72, 76, 79, 84};
    for (int i = 0; i < 4; ++i)
        s.note(Wave::Triangle, notes[i], i * 0.1, i == 3 ? 0.5 : 0.12, 0.6, i == 3 ? 4.0 : 0.0);
    s.note(Wave::Sine, 96, 0.3, 0.5, 0.15, 6.0);  // sparkle over the last note
}

void levelComplete(Synth& s) {
    const int notes[4] = {67, 72, 76, 79};
    for (int i = 0; i < 3; ++i) s.note(Wave::Square, notes[i], i * 0.15, 0.14, 0.5);
    for (int n : {72, 76, 79}) s.note(Wave::Triangle, n, 0.45, 0.8, 0.35, 2.5);
    s.note(Wave::Square, notes[3], 0.45, 0.8, 0.5, 2.5);
}

void levelFailed(Synth& s) {
    const int notes[3] = {64, 63, 62};
    for (int i = 0; i < 3; ++i) s.note(Wave::Saw, notes[i], i * 0.3, 0.28, 0.5, 1.5);
    s.note(Wave::Saw, midiHz(61), midiHz(56), 0.9, 0.6, 0.5, 2.0);
}

void buttonPressed(Synth& s) {
    s.note(Wave::Sine, 1000.0, 700.0, 0.0, 0.09, 0.8, 40.0);
    s.noise(0.0, 0.005, 0.3, 0.0, 0.0);
}

void countDown(Synth& s) {
    s.note(Wave::Square, 81, 0.0, 0.2, 0.8, 15.0);
}

void virtualItemPurchased(Synth& s) {
    s.noise(0.0, 0.05, 0.4, 40.0, 0.0);
    s.note(Wave::Square, 83, 0.03, 0.08, 0.5);
    s.note(Wave::Square, 88, 0.11, 0.38, 0.5, 6.0);
    s.note(Wave::Sine, 100, 0.11, 0.38, 0.2, 8.0);
}

void currencyItemPurchase(Synth& s) {
    const int notes[5] = {76, 79, 83, 88, 91};
    for (int i = 0; i < 5; ++i)
        s.note(Wave::Sine, notes[i], i * 0.06, i == 4 ? 0.35 : 0.07, 0.6, i == 4 ? 7.0 : 0.0);
}

void coinCollect(Synth& s) {
    s.note(Wave::Square, 83, 0.0, 0.07, 0.5);
    s.note(Wave::Square, 88, 0.07, 0.28, 0.5, 9.0);
}

void hurdleHit(Synth& s) {
    s.note(Wave::Sine, 200.0, 50.0, 0.0, 0.3, 0.9, 10.0);
    s.noise(0.0, 0.12, 0.4, 30.0, 0.6);
}

void vehicleCrash(Synth& s) {
    s.noise(0.0, 0.7, 0.8, 6.0, 0.7);
    s.note(Wave::Saw, 120.0, 40.0, 0.0, 0.5, 0.5, 5.0);
}

void vehicleArrived(Synth& s) {
    s.note(Wave::Sine, 84, 0.0, 0.6, 0.6, 5.0);
    s.note(Wave::Sine, 91, 0.08, 0.52, 0.45, 5.0);
}

void confettiBlast(Synth& s) {
    s.noise(0.0, 0.1, 0.9, 25.0, 0.3);
    const int blips[6] = {91, 96, 88, 93, 98, 95};
    for (int i = 0; i < 6; ++i) s.note(Wave::Sine, blips[i], 0.1 + i * 0.08, 0.12, 0.35, 20.0);
}

// A clip's recipe: its length is known without making it; its loudest sample is `peak` of full scale.
struct Recipe {
    const char* name;
    double seconds;
    double peak;
    void (*compose)(Synth&);
};

const Recipe kRecipes[] = {
    {"GameSplash", 0.9, 0.8, gameSplash},
    {"MenuMusic", 8.0, 0.6, menuMusic},
    {"GamePlayMusic", 8.0, 0.6, gamePlayMusic},
    {"LevelComplete", 1.3, 0.8, levelComplete},
    {"LevelFailed", 1.5, 0.8, levelFailed},
    {"ButtonPressed", 0.09, 0.7, buttonPressed},
    {"CountDown", 0.2, 0.7, countDown},
    {"VirtualItemPurchased", 0.5, 0.8, virtualItemPurchased},
    {"CurrencyItemPurchase", 0.65, 0.8, currencyItemPurchase},
    {"CoinCollect", 0.35, 0.7, coinCollect},
    {"HurdleHit", 0.3, 0.8, hurdleHit},
    {"VehicleCrash", 0.7, 0.8, vehicleCrash},
    {"VehicleArrived", 0.6, 0.7, vehicleArrived},
    {"ConfettiBlast", 0.8, 0.8, confettiBlast},
};

}  // namespace

void GameSounds::registerAll() {
    static std::once_flag once;
    std::call_once(once, [] {
        for (const Recipe& r : kRecipes) {
            SoundBank::add(r.name, r.seconds, [r] {
                Synth s(r.seconds);
                r.compose(s);
                return s.finish(r.peak);
            });
        }
    });
}

AudioClipPtr GameSounds::clip(std::string_view name) {
    registerAll();
    return SoundBank::outline(name);
}
