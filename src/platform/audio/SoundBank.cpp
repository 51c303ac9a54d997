#include "platform/audio/SoundBank.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <mutex>

#include "platform/storage/FileSystem.h"

namespace {

// A registered clip: its handle is made as it is registered, its samples when first asked for, once, by
// whichever thread asks first; the others wait for that one clip only.
struct Entry {
    std::string name;
    SoundBank::Make make;
    AudioClipPtr outline;
    std::once_flag once;
    AudioClipPtr made;
};

// Registration order is the order of names(). A deque keeps each entry where it is as more come.
struct Registry {
    std::mutex mutex;
    std::deque<Entry> entries;
};

Registry& registry() {
    static Registry r;
    return r;
}

Entry* find(std::string_view name) {
    Registry& r = registry();
    std::lock_guard lock(r.mutex);
    for (Entry& e : r.entries) {
        if (e.name == name) return &e;
    }
    return nullptr;
}

AudioClipPtr samplesOf(Entry& e) {
    std::call_once(e.once, [&e] {
        auto clip = std::make_shared<AudioClip>();
        clip->name = e.name;
        clip->sampleRate = SoundBank::kSampleRate;
        clip->samples = e.make();
        e.made = std::move(clip);
    });
    return e.made;
}

void put16(std::vector<std::uint8_t>& out, std::uint32_t v) {
    out.push_back(std::uint8_t(v & 0xff));
    out.push_back(std::uint8_t((v >> 8) & 0xff));
}

void put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    put16(out, v & 0xffff);
    put16(out, v >> 16);
}

void putTag(std::vector<std::uint8_t>& out, const char* tag) {
    // Byte by byte: a range insert here trips a false overflow warning in optimised builds.
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(tag[i]));
}

}  // namespace

bool SoundBank::add(std::string name, double seconds, Make make) {
    Registry& r = registry();
    std::lock_guard lock(r.mutex);
    for (const Entry& e : r.entries) {
        if (e.name == name) return false;
    }
    auto handle = std::make_shared<AudioClip>();
    handle->name = name;
    handle->sampleRate = kSampleRate;
    handle->seconds = float(double(std::llround(seconds * kSampleRate)) / kSampleRate);
    Entry& e = r.entries.emplace_back();
    e.name = std::move(name);
    e.make = std::move(make);
    e.outline = std::move(handle);
    return true;
}

std::vector<std::string> SoundBank::names() {
    Registry& r = registry();
    std::lock_guard lock(r.mutex);
    std::vector<std::string> out;
    for (const Entry& e : r.entries) out.push_back(e.name);
    return out;
}

AudioClipPtr SoundBank::get(std::string_view name) {
    Entry* e = find(name);
    return e ? samplesOf(*e) : nullptr;
}

AudioClipPtr SoundBank::outline(std::string_view name) {
    Entry* e = find(name);
    return e ? e->outline : nullptr;
}

AudioClipPtr SoundBank::withSamples(const AudioClipPtr& clip) {
    if (!clip || !clip->samples.empty()) return clip;
    return get(clip->name);
}

void SoundBank::makeAll() {
    for (const std::string& name : names()) get(name);
}

std::vector<std::uint8_t> SoundBank::encodeWav(const AudioClip& clip) {
    const std::uint32_t dataBytes = std::uint32_t(clip.samples.size() * 2);
    const std::uint32_t rate = std::uint32_t(std::max(clip.sampleRate, 1));
    std::vector<std::uint8_t> out;
    out.reserve(44 + dataBytes);
    putTag(out, "RIFF");
    put32(out, 36 + dataBytes);
    putTag(out, "WAVE");
    putTag(out, "fmt ");
    put32(out, 16);  // format chunk size
    put16(out, 1);   // PCM
    put16(out, 1);   // mono
    put32(out, rate);
    put32(out, rate * 2);  // bytes per second
    put16(out, 2);         // bytes per frame
    put16(out, 16);        // bits per sample
    putTag(out, "data");
    put32(out, dataBytes);
    for (std::int16_t s : clip.samples) put16(out, std::uint16_t(s));
    return out;
}

bool SoundBank::writeWavFiles(const std::string& folder) {
    if (!FileSystem::createDirectories(folder)) return false;
    bool ok = true;
    for (const std::string& name : names()) {
        const std::vector<std::uint8_t> bytes = encodeWav(*get(name));
        const std::string_view contents(reinterpret_cast<const char*>(bytes.data()), bytes.size());
        ok = FileSystem::writeAtomic(FileSystem::join(folder, name + ".wav"), contents) && ok;
    }
    return ok;
}
