/*
 * Downloads a promotion description, checks it, and turns its pictures into sprites the banner can
 * draw from. LoadFile comes first; a good description starts the ready poll and ReadFileContent,
 * which runs one LoadImageFromUrl at a time. A failed request falls back on the cached pictures,
 * provided a promotion was already marked ready. The poll raises both ready flags once a picture
 * is in the kit settings, and ShowPromo builds a banner only when isCrossPromoLoaded is set.
 */
#include "services/CrossPromotionManager.h"

#include <memory>
#include <span>
#include <string_view>
#include <utility>

#include "platform/core/Engine.h"
#include "platform/core/SingleInstance.h"
#include "platform/image/SpriteTextures.h"
#include "platform/image/Texture2D.h"
#include "platform/log/Log.h"
#include "platform/storage/Application.h"
#include "platform/storage/FileSystem.h"
#include "platform/storage/JsonDocument.h"
#include "platform/storage/JsonReader.h"
#include "platform/storage/JsonRecord.h"
#include "services/CrossPromoPrefab.h"

namespace {

// A promotion is a name, a link and a few addresses: nothing deep or long.
constexpr JsonLimits kPromoFileLimits{.maxBytes = CrossPromotionManager::kMaxPromoFileBytes,
                                      .maxDepth = 4,
                                      .maxEntries = CrossPromotionManager::kMaxPictures,
                                      .maxStringBytes = 2048};

constexpr PngLimits kPictureLimits = CrossPromotionManager::kPictureLimits;

// The size cap can only be lowered here: if the current settings allow 1 MiB, a picture request
// asking for 4 MiB still gets 1 MiB.
WebRequestSettings requestSettings(std::size_t maxBytes) {
    WebRequestSettings s = WebRequestSettings::current();
    s.maxBytes = std::min(s.maxBytes, maxBytes);
    s.pictureLimits = kPictureLimits;
    return s;
}

// Both views borrow the vector's memory without copying, so the vector has to outlive them and
// stay unchanged meanwhile.
std::string_view asText(const std::vector<std::uint8_t>& bytes) {
    return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

std::span<const std::uint8_t> asBytes(const std::vector<std::uint8_t>& bytes) {
    return {bytes.data(), bytes.size()};
}

}  // namespace

CrossPromotionManager* CrossPromotionManager::Instance() {
    return singleInstance<CrossPromotionManager>();
}

void CrossPromotionManager::awake() {
    // A later copy stops here and so starts no download of its own.
    if (!claimSingleInstance(*this, Keep::WithScene)) return;
    Initialize();
}

void CrossPromotionManager::onDestroy() {
    releaseSingleInstance(*this);
}

void CrossPromotionManager::Initialize() {
    _promoStates = PromoStates::NotDisplaying;
    // A promotion marked ready earlier can be shown at once, and lets LoadFile use the cached
    // pictures if the request fails.
    isCrossPromoLoaded = GDK_Settings::isPromoReady();
    fileTask_ = startBackgroundTask(LoadFile());
}

// LoadFile starts readTask_ before it ends itself, and readTask_ waits for each picture, so there
// is no gap between the two in which a load under way would look finished.
bool CrossPromotionManager::isLoading() const {
    const RoutineScheduler& routines = Engine::current().routines();
    return routines.isRunning(fileTask_) || routines.isRunning(readTask_);
}

std::string CrossPromotionManager::CacheFile(int index) {
    return Application::persistentDataPath() + "/PromoImage" + std::to_string(index) + ".png";
}

std::optional<GDK_Settings::AdsDataMeta> CrossPromotionManager::ParsePromoFile(const std::string& text,
                                                                               const std::string& source,
                                                                               std::string* fault) {
    JsonDocument document = JsonDocument::parse(text, kPromoFileLimits, source);
    GDK_Settings::AdsDataMeta data;
    if (document.ok()) JsonRecord::read(data, document.root());
    if (document.ok()) {
        // The store link is opened and the pictures fetched without the player's say-so: TLS only.
        const WebRequestSettings settings = WebRequestSettings::current();
        // Marking a field with expected() records the fault in the document, so document.ok()
        // turns false, the loop below stops at the first bad address and the whole file is
        // refused.
        JsonReader root = document.root();
        if (!data.storeLink.empty() &&
            !(data.storeLink.rfind("https://", 0) == 0 && !WebRequest::refusal(data.storeLink, settings))) {
            root.field("storeLink").expected("an https link");
        }
        if (data.imageUrls.empty()) root.field("imageUrls").expected("at least one picture address");
        for (std::size_t i = 0; i < data.imageUrls.size() && document.ok(); ++i) {
            if (WebRequest::refusal(data.imageUrls[i], settings)) {
                // The fault names the entry at fault. If the field itself is absent there is no
                // entry to point at, so the field is named instead.
                JsonReader entry = root.field("imageUrls").present() ? root.field("imageUrls").index(i)
                                                                     : root.field("imageUrls");
                entry.expected("an https picture address");
            }
        }
    }
    if (!document.ok()) {
        if (fault) *fault = document.error();
        return std::nullopt;
    }
    return data;
}

Routine CrossPromotionManager::LoadFile() {
    co_await toMainThread();
    const std::string address = GDK_Settings::GetFileURL();
    auto request = WebRequest::get(address, WebRequest::Kind::Text, requestSettings(kMaxPromoFileBytes));
    // The lambda may hold a reference because request lives in the coroutine's frame, which stays
    // in place while the routine is suspended.
    co_await waitUntil([&request] { return request->isDone(); });
    if (request->result() == WebRequest::Result::Success) {
        std::string fault;
        if (auto data = ParsePromoFile(request->text(), address, &fault)) {
            // The flags are cleared before the poll starts: PollReadyStatus tests
            // isCrossPromoLoaded first and would end at once if it were still true. A poll already
            // running is left to serve the new load as well.
            GDK_Settings::Instance().isReady = false;
            isCrossPromoLoaded = false;
            if (!Engine::current().routines().isRunning(poller_)) poller_ = startRoutine(PollReadyStatus());
            readTask_ = startRoutine(ReadFileContent(std::move(*data)));
        } else {
            Log::warning("CrossPromotion: " + fault + "; keeping the last good promotion");
        }
    } else {
        if (!address.empty()) Log::info("CrossPromotion: " + address + ": " + request->error());
        // An empty address is passed over without a log line. The cache is read only for a
        // promotion already marked ready.
        if (isCrossPromoLoaded) LoadCachedPictures();
    }
    co_await toWorker();
}

// Goes by the number of addresses in the stored promotion, not by the files found: with three
// addresses and no PromoImage1.png, pictures 0 and 2 are loaded. The list is cleared first, so a
// repeated call does not add the same pictures twice.
void CrossPromotionManager::LoadCachedPictures() {
    GDK_Settings::ClearInterstitalImages();
    for (int n = 0; n < GDK_Settings::ReturnUrlImagesCount(); ++n) {
        const std::string file = CacheFile(n);
        if (!FileSystem::exists(file)) continue;
        std::string why;
        auto bytes = FileSystem::readBytes(file, &why);
        auto texture = std::make_shared<Texture2D>(2, 2);
        if (bytes && texture->loadImage(asBytes(*bytes), &why, kPictureLimits)) {
            GDK_Settings::AddSpriteToInterstitialimages(SpriteTextures::create(std::move(texture)));
        } else {
            // Replaced by the next good download of that picture.
            std::string line = "CrossPromotion: ";
            line += file;
            line += ": ";
            line += why;
            line += "; skipped";
            Log::warning(line);
        }
    }
}

Routine CrossPromotionManager::ReadFileContent(GDK_Settings::AdsDataMeta data) {
    // The new data goes in first, because the loop takes its count and addresses from the kit
    // settings. Clearing the pictures keeps those of the old promotion from appearing under the
    // new name and link.
    GDK_Settings::Instance().AdsData = std::move(data);
    GDK_Settings::ClearInterstitalImages();
    for (int n = 0; n < GDK_Settings::ReturnUrlImagesCount(); ++n) {
        RoutineId task = startBackgroundTask(LoadImageFromUrl(GDK_Settings::ReturnImageUrlString(n), n));
        // Waiting here keeps the downloads one after another, so the sprites are added in the
        // order of the addresses.
        co_await untilFinished(task);
    }
}

// UrlText is taken by value so that the coroutine owns it; a reference could dangle once the
// routine is suspended.
Routine CrossPromotionManager::LoadImageFromUrl(std::string UrlText, int index) {
    co_await toMainThread();
    auto request = WebRequest::get(UrlText, WebRequest::Kind::Texture, requestSettings(kMaxPictureBytes));
    co_await waitUntil([&request] { return request->isDone(); });
    if (request->result() != WebRequest::Result::Success || !request->texture()) {
        // One line for each picture not shown: a bomb, a cut-off file, a page sent for a picture.
        Log::warning("CrossPromotion: " + UrlText + ": " + request->error() + "; skipped");
        co_await toWorker();
        co_return;
    }
    // What the next start shows is what is shown now: the picture as the cache gives it back. A cache that
    // cannot take it (a full disk) loses only the next start's copy, not this run's picture.
    const std::vector<std::uint8_t> png = request->texture()->encodeToPng();
    const std::string file = CacheFile(index);
    // Stands as the reason when encoding gives no bytes, since then neither the write nor the read
    // runs to supply one.
    std::string fault = "it cannot be encoded";
    TexturePtr shown;
    // Another game plays on this folder and keeps its cache: this one shows the picture from memory.
    const bool keep = !Application::dataFolderShared();
    // The order of the tests matters: nothing is written for a shared folder or an empty encoding.
    // The file is then read back with the same limits LoadCachedPictures uses, so a copy that
    // could not be loaded later is noticed now.
    if (keep && !png.empty() && FileSystem::writeAtomic(file, asText(png), &fault)) {
        auto bytes = FileSystem::readBytes(file, &fault);
        auto texture = std::make_shared<Texture2D>(2, 2);
        if (bytes && texture->loadImage(asBytes(*bytes), &fault, kPictureLimits)) shown = std::move(texture);
    }
    if (!shown) {
        // One warning is enough for a full disk: with four pictures the first is reported and the
        // other three go to memory without a line.
        if (keep && !cacheFaultSaid_)
            Log::warning("CrossPromotion: " + file + ": the picture cannot be kept (" + fault +
                         "); shown from memory");
        cacheFaultSaid_ = true;
        shown = request->texture();
    }
    GDK_Settings::AddSpriteToInterstitialimages(SpriteTextures::create(std::move(shown)));
    co_await toWorker();
}

// Waits before each check, so with a two-second interval a picture that arrives after 2.5 seconds
// is noticed at about 4. The loop has no limit of its own: it goes on until the flag is set.
Routine CrossPromotionManager::PollReadyStatus() {
    while (!isCrossPromoLoaded) {
        co_await seconds(kReadyPollSeconds);
        CheckPromoReadyStatusLocally();
    }
}

void CrossPromotionManager::CheckPromoReadyStatusLocally() {
    // One picture is enough, so the banner may be shown while the others are still downloading.
    if (GDK_Settings::ReturnPromoImagesCount() < 1) return;
    GDK_Settings::Instance().isReady = true;
    isCrossPromoLoaded = true;  // the poll ends with this
}

void CrossPromotionManager::ShowPromo() {
    // A call made too early starts a load and shows nothing; the caller has to ask again later.
    if (!isCrossPromoLoaded) {
        Initialize();
        return;
    }
    if (_promoStates == PromoStates::Displaying) {
        Log::info("<color=green> CrossPromoDebugger: </color>  Instance of crosspromo is already present");
        return;
    }
    // Set before LoadPromo, which may find no picture and close the banner, setting NotDisplaying.
    // Set afterwards, the state would say Displaying with no banner left, and later calls would be
    // turned away.
    _promoStates = PromoStates::Displaying;
    GameObject& banner = instantiate(PromoPrefab, &transform());
    PromoReferenceObject = &banner;
    if (auto* prefab = banner.getComponent<CrossPromoPrefab>()) prefab->LoadPromo();
}

// With no banner referenced this only resets the state.
void CrossPromotionManager::HidePromo() {
    _promoStates = PromoStates::NotDisplaying;
    if (PromoReferenceObject) destroy(*PromoReferenceObject);
    PromoReferenceObject.reset();
}
