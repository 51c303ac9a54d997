/*
 * Keeps one settings record per run context, read from a JSON asset on first use and served from
 * memory afterwards. load() starts from the defaults and lets AssetReader overwrite a field only
 * when its value passes the checks, so a missing or broken asset still gives a complete record.
 * The static getters and setters reach that record through Instance(); a setter's change lasts for
 * the run and is not written back to the asset. The Build functions replace link fields in the
 * same record, so what a link getter returns can depend on whether they have run.
 */
#include "shell/GDK_Settings.h"

#include <initializer_list>
#include <utility>

#include "platform/core/RunContext.h"
#include "platform/device/Device.h"
#include "platform/log/Log.h"
#include "platform/storage/Application.h"
#include "platform/storage/FileSystem.h"
#include "platform/storage/JsonRecord.h"
#include "platform/storage/Resources.h"

namespace {

// The run's record, read when first asked for.
struct RunSettings {
    // Null until Instance() fills it. The record lives here, and the references Instance() hands
    // out point to it.
    std::unique_ptr<GDK_Settings> instance;
};

bool isWebLink(const std::string& url, bool httpsOnly) {
    const bool https = url.rfind("https://", 0) == 0;
    if (!https && (httpsOnly || url.rfind("http://", 0) != 0)) return false;
    // Read as unsigned, because bytes of 0x80 and above could be negative in a plain char and
    // would then be refused as control characters.
    for (unsigned char c : url) {
        if (c <= ' ' || c == 0x7f) return false;  // spaces and control characters have no place in a link
    }
    return true;
}

// Reads the asset field by field: a field that is wrong is reported and keeps its default, so one typo
// does not cost the rest of the settings.
class AssetReader {
public:
    AssetReader(const JsonRecord::Reader& reader, std::string file)
        : reader_(reader), file_(std::move(file)) {}

    // The value is read into a local and copied only once accepted, so a refused one leaves the
    // default in out: -0.5 is reported and dropped, while 0 is allowed.
    void seconds(const char* key, float& out) {
        float v = 0.0f;
        if (!fetch(key, v)) return;
        if (v < 0.0f) return fault(std::string(key) + ": must not be negative, got " + std::to_string(v));
        out = v;
    }

    void count(const char* key, int& out) {
        int v = 0;
        if (!fetch(key, v)) return;
        if (v < 0) return fault(std::string(key) + ": must not be negative, got " + std::to_string(v));
        out = v;
    }

    void flag(const char* key, bool& out) {
        bool v = false;
        if (fetch(key, v)) out = v;
    }

    // An empty text skips the link check and is stored, so the asset can blank out a link.
    void link(const char* key, std::string& out, bool httpsOnly = false) {
        std::string v;
        if (!fetch(key, v)) return;
        if (!v.empty() && !isWebLink(v, httpsOnly)) {
            return fault(std::string(key) + ": \"" + v + "\" is not " +
                         (httpsOnly ? "an https" : "an http or https") + " link");
        }
        out = std::move(v);
    }

    // The list is replaced as a whole or left alone; its entries are not checked here.
    void sprites(const char* key, std::vector<std::string>& out) {
        std::vector<std::string> v;
        if (fetch(key, v)) out = std::move(v);
    }

    // An enumeration, by its name or its stored integer.
    template <class E>
    void choice(const char* key, E& out, std::initializer_list<std::pair<const char*, E>> values) {
        // Noted by hand because this method does not go through fetch, which would report a number
        // as a failed text read. Without it reportUnknownKeys would call the key unknown.
        seen_.emplace_back(key);
        if (!reader_.has(key)) return;
        std::string allowed;
        for (auto& [name, value] : values) {
            allowed += (allowed.empty() ? "\"" : ", \"") + std::string(name) + "\" (" +
                       std::to_string(static_cast<int>(value)) + ")";
        }
        std::string name;
        int number = 0;
        // get returns an error on failure, so the negation means success. The name is tried first
        // and the integer only if the value is not text; a value that is neither, or matches no
        // entry, reaches the fault with the list of allowed choices.
        const bool isName = !reader_.get(key, name);
        const bool isNumber = !isName && !reader_.get(key, number);
        for (auto& [n, value] : values) {
            if ((isName && name == n) || (isNumber && number == static_cast<int>(value))) {
                out = value;
                return;
            }
        }
        fault(std::string(key) + ": expected one of " + allowed);
    }

    // Call it after the last read: it compares the asset's keys with those asked for so far, so a
    // setting read later would be reported as unknown.
    void reportUnknownKeys() {
        for (const std::string& key : reader_.keys()) {
            bool known = false;
            for (const std::string& s : seen_) known = known || s == key;
            if (!known) Log::warning(file_ + ": unknown setting \"" + key + "\"; ignored");
        }
    }

private:
    // False means that out must not be used, either because the key is absent, which is silent, or
    // because its value has the wrong type, which is logged.
    template <class T>
    bool fetch(const char* key, T& out) {
        // Noted before the read, so a key with a bad value is reported for its value and not a
        // second time as unknown.
        seen_.emplace_back(key);
        if (!reader_.has(key)) return false;
        if (auto error = reader_.get(key, out)) {
            fault(*error);
            return false;
        }
        return true;
    }

    // The message promises the default, so a caller must leave its output untouched when it
    // reports a fault.
    void fault(const std::string& what) { Log::error(file_ + ": " + what + "; using the default"); }

    // Held by reference, so the parsed reader must outlive this object; load() declares it first
    // for that reason to hold.
    const JsonRecord::Reader& reader_;
    std::string file_;
    std::vector<std::string> seen_;
};

}  // namespace

// Returns a record in every case: all defaults when the asset cannot be had or parsed, otherwise
// defaults overlaid with the fields that were read well.
std::unique_ptr<GDK_Settings> GDK_Settings::load() {
    auto s = std::make_unique<GDK_Settings>();
    auto text = Resources::load(kResourcePath);  // logs its own error when the asset cannot be had
    if (!text) return s;
    // The path only names the asset in log messages; the text itself came from Resources above.
    const std::string file = FileSystem::join(FileSystem::join(Application::dataRoot(), "resources"),
                                              std::string(kResourcePath) + ".json");
    JsonRecord::Reader reader;
    if (auto error = reader.parse(*text)) {
        Log::error(file + ": " + *error + "; every setting keeps its default");
        return s;
    }
    AssetReader r(reader, file);
    r.choice("AndroidBrand", s->AndroidBrand,
             {{"NotDecidedYet", AndroidBrandNames::NotDecidedYet}, {"None", AndroidBrandNames::None}});
    r.choice("IOSBrand", s->IOSBrand, {{"None", IOSBrandNames::None}});
    r.seconds("fadeDuration", s->fadeDuration);
    r.count("maxPlayers", s->maxPlayers);
    r.count("PlayableLevels", s->PlayableLevels);
    r.flag("enablePlayerLocking", s->enablePlayerLocking);
    r.flag("enableLevelLocking", s->enableLevelLocking);
    r.flag("EnableBanner", s->EnableBanner);
    r.link("GoogleRateusURL", s->GoogleRateusURL);
    r.link("AmazonRateusURL", s->AmazonRateusURL);
    r.link("IOSRateusURL", s->IOSRateusURL);
    r.link("PrivacyURL", s->PrivacyURL);
    r.link("FacebookURL", s->FacebookURL);
    r.link("MoreGamesURL", s->MoreGamesURL);
    r.flag("isReady", s->isReady);
    r.sprites("InterstitialImage", s->InterstitialImage);
    // Fetched without the player's say-so, so only over TLS.
    r.link("FileURL", s->FileURL, /*httpsOnly=*/true);
    r.reportUnknownKeys();
    return s;
}

GDK_Settings& GDK_Settings::Instance() {
    auto& instance = RunContext::current().get<RunSettings>().instance;
    if (!instance) instance = load();
    return *instance;
}

float GDK_Settings::GetFadeDuration() {
    return Instance().fadeDuration;
}
int GDK_Settings::GetPlayAbleLevels() {
    return Instance().PlayableLevels;
}
bool GDK_Settings::GetLevelLockStatus() {
    return Instance().enableLevelLocking;
}
bool GDK_Settings::GetPlayerLockStatus() {
    return Instance().enablePlayerLocking;
}
int GDK_Settings::GetMaxPlayers() {
    return Instance().maxPlayers;
}
// Overrides the asset's maxPlayers in memory; the player selection screen passes the length of its
// own list.
void GDK_Settings::SetMaxPlayers(int strength) {
    Instance().maxPlayers = strength;
}
bool GDK_Settings::IsBannerEnabled() {
    return Instance().EnableBanner;
}

bool GDK_Settings::IsAmazonDevice() {
    // Called for its effect alone: the settings are loaded, and their errors logged, before the
    // device is asked.
    Instance();
    // The spellings a maker writes; each is asked of the device afresh, in this order.
    for (const char* word : {"Amazon", "amazon", "AMAZON"}) {
        if (Device::modelName().find(word) != std::string::npos) return true;
    }
    return false;
}

std::string GDK_Settings::GetRateUsURL() {
    GDK_Settings& s = Instance();
    return IsAmazonDevice() ? s.AmazonRateusURL : s.GoogleRateusURL;
}

std::string GDK_Settings::GetPrivacyPolicyURl() {
    return Instance().PrivacyURL;
}
std::string GDK_Settings::GetFacebookURL() {
    return Instance().FacebookURL;
}

std::string GDK_Settings::GetMoreGamesURL() {
    GDK_Settings& s = Instance();
    // The field is rebuilt on each call, so the answer is the builder's text and not the link read
    // from the asset.
    BuildMoreGamesURL(s);
    return s.MoreGamesURL;
}

std::string GDK_Settings::GetFileURL() {
    return Instance().FileURL;
}

// The builders' fixed texts are the kit's placeholders until a brand has links of its own; they are
// not web links, so opening one is refused by Device::openUrl.
void GDK_Settings::BuildRateUsURL(GDK_Settings& s) {
    // Only the Amazon link is replaced; GoogleRateusURL keeps what load() gave it.
    s.AmazonRateusURL = "something";
}

void GDK_Settings::BuildPrivacyURL(GDK_Settings& s) {
    s.PrivacyURL = "";
    if (s.AndroidBrand == AndroidBrandNames::NotDecidedYet) s.PrivacyURL = "";
}

void GDK_Settings::BuildFacebookURL(GDK_Settings& s) {
    s.FacebookURL = "";
    // Comes after the general assignment, so an undecided brand ends up with its own text.
    if (s.AndroidBrand == AndroidBrandNames::NotDecidedYet) s.FacebookURL = "Something2";
}

void GDK_Settings::BuildMoreGamesURL(GDK_Settings& s) {
    s.MoreGamesURL = "";
    if (s.AndroidBrand == AndroidBrandNames::NotDecidedYet) s.MoreGamesURL = "";
}

// Replaces links read from the asset for the rest of the run. The order of the builders is free:
// each writes only its own field, and the one other field they read is AndroidBrand.
void GDK_Settings::InitializeMaster() {
    GDK_Settings& s = Instance();
    BuildRateUsURL(s);
    BuildPrivacyURL(s);
    BuildFacebookURL(s);
    BuildMoreGamesURL(s);
}

void GDK_Settings::Apply() {
    InitializeMaster();
}

bool GDK_Settings::isPromoReady() {
    return Instance().isReady;
}

// Returns the value just set, not the one before it.
bool GDK_Settings::SetPromoReadyStatus(bool value) {
    Instance().isReady = value;
    return value;
}

int GDK_Settings::ReturnPromoImagesCount() {
    return static_cast<int>(Instance().InterstitialImage.size());
}

GDK_Settings::Sprite GDK_Settings::ReturnPromoImages(int index) {
    const auto& images = Instance().InterstitialImage;
    // The size is cast to int so that a negative index is compared as a signed number. With 2
    // images, 0 and 1 are valid, while 2 is logged and gives an empty Sprite.
    if (index < 0 || index >= static_cast<int>(images.size())) {
        Log::error("GDK_Settings::ReturnPromoImages(" + std::to_string(index) + "): there are " +
                   std::to_string(images.size()) + " promotion images; ask below ReturnPromoImagesCount()");
        return {};
    }
    return images[static_cast<std::size_t>(index)];
}

void GDK_Settings::ClearInterstitalImages() {
    Instance().InterstitialImage.clear();
}

// Appends without looking for duplicates, so the indices of images already in the list stay valid.
void GDK_Settings::AddSpriteToInterstitialimages(Sprite Temp) {
    Instance().InterstitialImage.push_back(std::move(Temp));
}

// Replaces name, store link and image addresses together, so an index or count taken earlier may
// not fit the new list.
void GDK_Settings::SetAdsDeta(AdsDataMeta adsDataMeta) {
    Instance().AdsData = std::move(adsDataMeta);
}

std::string GDK_Settings::ReturnGameName() {
    return Instance().AdsData.gameName;
}
std::string GDK_Settings::ReturnStoreLink() {
    return Instance().AdsData.storeLink;
}
int GDK_Settings::ReturnUrlImagesCount() {
    return static_cast<int>(Instance().AdsData.imageUrls.size());
}

std::string GDK_Settings::ReturnImageUrlString(int index) {
    const auto& urls = Instance().AdsData.imageUrls;
    if (index < 0 || index >= static_cast<int>(urls.size())) {
        Log::error("GDK_Settings::ReturnImageUrlString(" + std::to_string(index) + "): the promotion lists " +
                   std::to_string(urls.size()) + " image addresses; ask below ReturnUrlImagesCount()");
        return {};
    }
    return urls[static_cast<std::size_t>(index)];
}
