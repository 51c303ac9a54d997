#include "fuzz/FuzzTargets.h"

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "app/InputScript.h"
#include "app/ScriptPlayer.h"
#include "content/LevelFile.h"
#include "kit/GDK_Settings.h"
#include "platform/core/Engine.h"
#include "platform/core/RunContext.h"
#include "platform/image/PngDecoder.h"
#include "platform/image/PngWriter.h"
#include "platform/render/Camera.h"
#include "platform/storage/Application.h"
#include "platform/storage/FileSystem.h"
#include "platform/storage/Prefs.h"
#include "services/CrossPromotionManager.h"
#include "state/SaveData.h"
#include "state/SaveLoadManager.h"

namespace FuzzTargets {

namespace {

// A broken promise: say which, then abort so that libFuzzer keeps the input.
[[noreturn]] void broken(const char* promise) {
    std::fprintf(stderr, "fuzz: broken promise: %s\n", promise);
    std::abort();
}

std::string_view text(const std::uint8_t* data, std::size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

// One private folder for the whole process, on a memory file system where there is one, so that the
// syncs of every save cost nothing; removed at exit.
const std::string& scratchFolder() {
    // Never destroyed: the clean-up at exit still needs it.
    static const std::string* folder = [] {
        std::string base = std::filesystem::is_directory("/dev/shm") ? "/dev/shm" : "/tmp";
        std::string pattern = base + "/waymark-fuzz-XXXXXX";
        if (!::mkdtemp(pattern.data())) broken("a scratch folder can be made");
        std::atexit([] {
            std::error_code ec;
            std::filesystem::remove_all(scratchFolder(), ec);
        });
        return new std::string(pattern);
    }();
    return *folder;
}

// Puts the input where the game looks for it; what an earlier input left beside it goes first.
void place(const std::string& name, std::string_view contents) {
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(scratchFolder(), ec))
        std::filesystem::remove_all(entry.path(), ec);
    std::ofstream(FileSystem::join(scratchFolder(), name), std::ios::binary) << contents;
}

// A run of the game over the scratch folder: its own prefs and settings, nothing kept from the last.
class ScratchRun {
public:
    ScratchRun() : context_(RunOptions{.dataDir = scratchFolder()}) { RunContext::setCurrent(&context_); }
    ~ScratchRun() { RunContext::setCurrent(nullptr); }
    ScratchRun(const ScratchRun&) = delete;
    ScratchRun& operator=(const ScratchRun&) = delete;

private:
    RunContext context_;
};

}  // namespace

int saveFile(const std::uint8_t* data, std::size_t size) {
    place("SaveFile.json", text(data, size));
    ScratchRun run;
    SaveData::Instance = std::make_shared<SaveData>();
    SaveLoadManager::LoadGame();
    if (!SaveData::Instance) broken("a load leaves a record");
    // Whatever the file held, the game now stands on a file that the next start accepts as it is.
    const SaveData loaded = *SaveData::Instance;
    SaveData::Instance = std::make_shared<SaveData>();
    SaveLoadManager::LoadGame();
    if (!(*SaveData::Instance == loaded)) broken("the next start loads what this one left");
    return 0;
}

int prefs(const std::uint8_t* data, std::size_t size) {
    place("prefs.json", text(data, size));
    {
        ScratchRun run;
        Prefs::getInt("UserConsent");
        Prefs::setInt("RewardKey", 3);
    }
    ScratchRun next;
    if (Prefs::getInt("RewardKey") != 3) broken("a value stored survives a restart");
    return 0;
}

int levelFile(const std::uint8_t* data, std::size_t size) {
    auto result = LevelFile::parse("07.json", text(data, size));
    if (!result.ok()) {
        if (result.error().rfind("07.json: ", 0) != 0) broken("a fault names the file");
        return 0;
    }
    const std::string written = LevelFile::write(result.spec());
    auto again = LevelFile::parse("07.json", written);
    if (!again.ok()) broken("an accepted level reads back");
    if (LevelFile::write(again.spec()) != written) broken("an accepted level reads back the same");
    return 0;
}

int inputScript(const std::uint8_t* data, std::size_t size) {
    auto result = InputScript::parse("s.json", text(data, size));
    if (!result.ok()) {
        if (result.error().rfind("s.json: ", 0) != 0) broken("a fault names the file");
        return 0;
    }
    const auto& events = result.script().events;
    if (events.size() > InputScript::kMaxEvents) broken("a script makes at most kMaxEvents events");
    for (std::size_t i = 1; i < events.size(); ++i) {
        if (events[i].time < events[i - 1].time) broken("events are in time order");
    }
    if (result.script().endTime() > InputScript::kMaxSeconds) broken("a script lasts at most kMaxSeconds");
    return 0;
}

int scriptPlay(const std::uint8_t* data, std::size_t size) {
    auto result = InputScript::parse("s.json", text(data, size));
    if (!result.ok()) return 0;
    Engine engine({.dataDir = scratchFolder()});
    // A camera looking at the board, so that world points land on the screen.
    GameObject& eye = GameObject::create("Main Camera");
    eye.tag = Camera::kMainCameraTag;
    eye.addComponent<Camera>();
    eye.transform().setPosition({0.0f, 20.0f, -20.0f});
    ScriptPlayer player(result.script());
    // Ten seconds of play: far enough for every stroke due in them to be drawn out.
    constexpr int kFrames = 600;
    for (int i = 0; i < kFrames && player.beforeFrame(float(InputScript::kFrameSeconds)); ++i) {
        if (player.eventCount() > InputScript::kMaxEvents) broken("a played script makes at most kMaxEvents");
        if (player.endTime() > InputScript::kMaxSeconds) broken("a played script lasts at most kMaxSeconds");
        engine.tick(float(InputScript::kFrameSeconds));
    }
    if (!player.error().empty() && player.error().rfind("steps[", 0) != 0) broken("a fault names its step");
    return 0;
}

int kitSettings(const std::uint8_t* data, std::size_t size) {
    auto settings = GDK_Settings::parse(text(data, size), "TalvikDevKitMaster.json");
    for (const std::string* link :
         {&settings->GoogleRateusURL, &settings->AmazonRateusURL, &settings->IOSRateusURL,
          &settings->PrivacyURL, &settings->FacebookURL, &settings->MoreGamesURL}) {
        if (!link->empty() && link->rfind("http://", 0) != 0 && link->rfind("https://", 0) != 0)
            broken("a link read is empty or a web link");
    }
    return 0;
}

int promoFile(const std::uint8_t* data, std::size_t size) {
    ScratchRun run;
    std::string fault;
    auto promo = CrossPromotionManager::ParsePromoFile(std::string(text(data, size)), "promo.json", &fault);
    if (!promo) {
        if (fault.rfind("promo.json: ", 0) != 0) broken("a fault names the file");
        return 0;
    }
    // The scheme is https, in any case of letters (the web library reads "https:/host" as "https://host").
    auto https = [](const std::string& link) {
        std::string scheme = link.substr(0, 6);
        for (char& c : scheme) c = char(std::tolower(static_cast<unsigned char>(c)));
        return scheme == "https:";
    };
    if (!promo->storeLink.empty() && promo->storeLink.rfind("https://", 0) != 0)
        broken("a store link is https");
    if (promo->imageUrls.empty()) broken("an accepted promotion has a picture");
    for (const std::string& url : promo->imageUrls) {
        if (!https(url)) broken("every picture address is https");
    }
    return 0;
}

namespace {

// A picture within the promotion's limits, its size and pixels taken from the input, must decode to the
// very pixels written: a refusal of a valid picture is as much a fault as a crash.
void validPictureDecodes(const std::uint8_t* data, std::size_t size) {
    if (size < 6) return;
    const PngLimits& limits = CrossPromotionManager::kPictureLimits;
    // Up to the limits one time in 256; else up to 64 x 64, so that the decoder's own fuzzing keeps its pace.
    const bool large = data[4] == 0x5a;
    const std::size_t side = large ? limits.maxSide : 64, most = large ? limits.maxPixels : 64 * 64;
    const int width = 1 + int((data[0] | data[1] << 8) % side);
    const int tallest = int(std::min<std::size_t>(side, most / std::size_t(width)));
    const int height = 1 + int((data[2] | data[3] << 8) % tallest);
    const int channels = data[5] % 2 ? 4 : 3;
    std::vector<std::uint8_t> pixels(std::size_t(width) * std::size_t(height) * std::size_t(channels));
    for (std::size_t i = 0; i < pixels.size(); ++i) pixels[i] = data[5 + i % (size - 5)];
    auto png = PngWriter::encode(width, height, channels, pixels);
    if (!png) broken("a picture within the limits can be written");
    const DecodedPng decoded = PngDecoder::decode(*png, limits);
    if (!decoded.ok()) broken("a valid picture within the limits decodes");
    if (decoded.width != width || decoded.height != height) broken("a valid picture keeps its size");
    for (std::size_t p = 0; p < std::size_t(width) * std::size_t(height); ++p) {
        for (int c = 0; c < channels; ++c) {
            if (decoded.rgba[p * 4 + std::size_t(c)] != pixels[p * std::size_t(channels) + std::size_t(c)])
                broken("a valid picture keeps its pixels");
        }
    }
}

}  // namespace

int pngPicture(const std::uint8_t* data, std::size_t size) {
    validPictureDecodes(data, size);
    const PngLimits limits{.maxSide = 2048, .maxPixels = 2048u * 2048u, .maxChunkBytes = 1u << 20};
    const DecodedPng png = PngDecoder::decode(std::span(data, size), limits);
    if (!png.ok()) {
        if (!png.rgba.empty()) broken("a refused picture keeps no pixels");
        return 0;
    }
    if (png.width <= 0 || png.height <= 0 || std::uint32_t(png.width) > limits.maxSide ||
        std::uint32_t(png.height) > limits.maxSide)
        broken("a decoded picture is within the side limit");
    if (png.rgba.size() != std::size_t(png.width) * std::size_t(png.height) * 4) broken("4 bytes a pixel");
    // The pixels, libpng's working memory and one chunk at the most.
    if (png.bytesAllocated > limits.maxPixels * 4 + 2 * limits.maxChunkBytes + (4u << 20))
        broken("decoding stays within its allowance");
    return 0;
}

}  // namespace FuzzTargets
