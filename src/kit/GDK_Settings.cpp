/*
 * Loads one settings record per run from a JSON asset and answers the class-wide getters and
 * setters from it. Instance() finds the record in the current RunContext or fills it through
 * load() and parse(), where an AssetReader checks the fields one by one and then reports what it
 * could not use. Setters and link builders change that same record in memory, so a getter sees
 * whatever was written last.
 */
#include "kit/GDK_Settings.h"

#include <initializer_list>
#include <utility>

#include "platform/core/RunContext.h"
#include "platform/device/Device.h"
#include "platform/device/LinkOpener.h"
#include "platform/log/Log.h"
#include "platform/storage/Application.h"
#include "platform/storage/FileSystem.h"
#include "platform/storage/JsonDocument.h"
#include "platform/storage/JsonReader.h"
#include "platform/storage/JsonRecord.h"
#include "platform/storage/JsonValue.h"
#include "platform/storage/Resources.h"

namespace {

// The run's record, read when first asked for.
struct RunSettings {
    // Null until Instance() fills it. GetLinkHosts() hands out a reference into this record, so
    // replacing the record would leave such references dangling.
    std::unique_ptr<GDK_Settings> instance;
};

bool isWebLink(const std::string& url, bool httpsOnly) {
    const bool https = url.rfind("https://", 0) == 0;
    if (!https && (httpsOnly || url.rfind("http://", 0) != 0)) return false;
    // The bytes are taken as unsigned because a signed char would make those from 0x80 up
    // negative, and the test against the space would then refuse every non-ASCII letter.
    for (unsigned char c : url) {
        if (c <= ' ' || c == 0x7f) return false;  // spaces and control characters have no place in a link
    }
    return true;
}

// The asset is a few hundred bytes written by hand; these only bound a damaged one.
constexpr JsonLimits kAssetLimits{
    .maxBytes = 1u << 20, .maxDepth = 16, .maxEntries = 4096, .maxStringBytes = 64u << 10};

// Reads the asset field by field: a field that is wrong is reported and keeps its default, so one typo
// does not cost the rest of the settings.
class AssetReader {
public:
    // Only a reference is kept, so the document must outlive the reader.
    explicit AssetReader(const JsonDocument& document) : document_(document) {}

    // A read that faults gives 0 or an empty text, so the checks below see only values that were read.
    void seconds(const char* key, float& out) {
        read(key, out, [](const JsonReader& r) {
            float v = r.asFloat();
            // Returning v after a fault does no harm: expected() adds to the document's errors,
            // and read() then drops the value. With -0.5 for "fadeDuration" the field stays at 0.
            if (v < 0.0f) r.expected("a number of seconds, not negative");
            return v;
        });
    }

    void count(const char* key, int& out) {
        read(key, out, [](const JsonReader& r) {
            int v = r.asInt();
            if (v < 0) r.expected("an integer, not negative");
            return v;
        });
    }

    void flag(const char* key, bool& out) {
        read(key, out, [](const JsonReader& r) { return r.asBool(); });
    }

    void link(const char* key, std::string& out, bool httpsOnly = false) {
        read(key, out, [httpsOnly](const JsonReader& r) {
            std::string v = r.asString();
            // An empty text is accepted without a fault, since it stands for a link that is not
            // set.
            if (!v.empty() && !isWebLink(v, httpsOnly))
                r.expected(httpsOnly ? "an https link" : "an http or https link");
            return v;
        });
    }

    void hosts(const char* key, std::vector<std::string>& out) {
        read(key, out, [](const JsonReader& r) {
            std::vector<std::string> v;
            JsonRecord::readField(r, v);
            for (const std::string& host : v) {
                bool plain = !host.empty() && host.size() <= 253;
                for (char c : host) {
                    plain = plain && ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                                      (c >= '0' && c <= '9') || c == '-' || c == '.');
                }
                if (!plain) r.expected("a list of plain host names");
            }
            return v;
        });
    }

    void sprites(const char* key, std::vector<std::string>& out) {
        read(key, out, [](const JsonReader& r) {
            std::vector<std::string> v;
            JsonRecord::readField(r, v);
            return v;
        });
    }

    // An enumeration, by its name or its stored integer.
    template <class E>
    void choice(const char* key, E& out, std::initializer_list<std::pair<const char*, E>> values) {
        read(key, out, [&](const JsonReader& r) {
            // Relies on read() having returned already for an absent key, so there is a value to
            // point to here.
            const JsonValue& v = *r.value();
            for (auto& [name, value] : values) {
                // Names must match exactly, capitals included. For AndroidBrand both "None" and 1
                // give AndroidBrandNames::None, while 2 or "none" falls through to the fault
                // below.
                if ((v.isString() && v.stringValue() == name) ||
                    (v.isInteger() && v.intValue() == static_cast<int>(value))) {
                    return value;
                }
            }
            std::string allowed;
            // Appended piece by piece: GCC 12 at -O3 warns falsely about the chain of + here.
            for (auto& [name, value] : values) {
                // The first name gets only an opening quote and later ones a comma before it, so
                // AndroidBrand's list reads "NotDecidedYet" (0), "None" (1).
                allowed.append(allowed.empty() ? "\"" : ", \"");
                allowed.append(name);
                allowed.append("\" (");
                allowed.append(std::to_string(static_cast<int>(value)));
                allowed.append(")");
            }
            r.expected("one of " + allowed);
            // The lambda has to return something; this is the field's present value, and the fault
            // just added makes read() discard it anyway.
            return out;
        });
    }

    // Every fault in the order found, then the keys no setting reads.
    void report() {
        // Call this after the last field has been read: seen_ fills up as the reads run, and a key
        // not yet asked for would be logged as unknown.
        for (const std::string& fault : document_.errors()) Log::error(fault + "; using the default");
        for (const std::string& key : document_.root().keys()) {
            bool known = false;
            for (const std::string& s : seen_) known = known || s == key;
            if (!known) {
                // The key comes from the file, so it is printed as a JSON string, with quotes and
                // control characters escaped, and cannot break up the log line.
                Log::warning(document_.file() + ": unknown setting " + JsonValue(key).compact() +
                             "; ignored");
            }
        }
    }

private:
    // Reads a present key with `parse`; the result is kept only when it added no fault.
    template <class T, class Parse>
    void read(const char* key, T& out, Parse parse) {
        // Noted before the value is looked at, so a known key with a faulty value is reported for
        // its fault and not as an unknown setting too.
        seen_.emplace_back(key);
        JsonReader r = document_.root().field(key);
        if (!r.present()) return;
        // The document gathers the faults of all fields, so its total says nothing about this one.
        // Comparing the count before and after parse does: with 2 faults from earlier fields, a
        // good value still leaves 2 and is kept, while a bad one makes it 3 and out is left alone.
        const std::size_t faultsBefore = document_.errorCount();
        T value = parse(r);
        if (document_.errorCount() == faultsBefore) out = std::move(value);
    }

    const JsonDocument& document_;
    std::vector<std::string> seen_;
};

}  // namespace

std::unique_ptr<GDK_Settings> GDK_Settings::load() {
    auto text = Resources::load(kResourcePath);  // logs its own error when the asset cannot be had
    if (!text) return std::make_unique<GDK_Settings>();
    // This path only names the file in the fault messages; the text has already been loaded by its
    // resource path.
    const std::string file = FileSystem::join(FileSystem::join(Application::dataRoot(), "resources"),
                                              std::string(kResourcePath) + ".json");
    return parse(*text, file);
}

std::unique_ptr<GDK_Settings> GDK_Settings::parse(std::string_view text, const std::string& file) {
    auto s = std::make_unique<GDK_Settings>();
    JsonDocument document = JsonDocument::parse(text, kAssetLimits, file);
    // Text that does not parse, or whose root is not an object, ends here with one error and a
    // record of defaults, before any field is read.
    if (!document.ok() || !document.root().expectObject()) {
        Log::error(document.error() + "; every setting keeps its default");
        return s;
    }
    // Each field is named here once. A new setting needs its own line before report(), or its key
    // is logged as unknown and ignored.
    AssetReader r(document);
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
    r.hosts("LinkHosts", s->LinkHosts);
    r.flag("isReady", s->isReady);
    r.sprites("InterstitialImage", s->InterstitialImage);
    // Fetched without the player's say-so, so only over TLS.
    r.link("FileURL", s->FileURL, /*httpsOnly=*/true);
    r.report();
    return s;
}

const std::vector<std::string>& GDK_Settings::GetLinkHosts() {
    return Instance().LinkHosts;
}

void GDK_Settings::ApplyLinkHosts() {
    LinkOpener::setAllowedHosts(GetLinkHosts());
}

GDK_Settings& GDK_Settings::Instance() {
    auto& instance = RunContext::current().get<RunSettings>().instance;
    // load() gives a record even when the asset is missing or damaged, so the pointer is set after
    // the first call and a failed load is not tried again in the same run.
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
void GDK_Settings::SetMaxPlayers(int strength) {
    Instance().maxPlayers = strength;
}
bool GDK_Settings::IsBannerEnabled() {
    return Instance().EnableBanner;
}

bool GDK_Settings::IsAmazonDevice() {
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
    BuildMoreGamesURL(s);
    return s.MoreGamesURL;
}

std::string GDK_Settings::GetFileURL() {
    GDK_Settings& s = Instance();
    // The override is held apart from FileURL, so the asset's address survives a SetFileURL() and
    // comes back once the override is emptied.
    return s.FileURLOverride.empty() ? s.FileURL : s.FileURLOverride;
}

void GDK_Settings::SetFileURL(std::string url) {
    Instance().FileURLOverride = std::move(url);
}

// The builders' fixed texts are the kit's placeholders until a brand has links of its own; they are
// not web links, so opening one is refused by LinkOpener.
void GDK_Settings::BuildRateUsURL(GDK_Settings& s) {
    s.AmazonRateusURL = "something";
}

void GDK_Settings::BuildPrivacyURL(GDK_Settings& s) {
    s.PrivacyURL = "";
    if (s.AndroidBrand == AndroidBrandNames::NotDecidedYet) s.PrivacyURL = "";
}

void GDK_Settings::BuildFacebookURL(GDK_Settings& s) {
    s.FacebookURL = "";
    if (s.AndroidBrand == AndroidBrandNames::NotDecidedYet) s.FacebookURL = "Something2";
}

void GDK_Settings::BuildMoreGamesURL(GDK_Settings& s) {
    s.MoreGamesURL = "";
    if (s.AndroidBrand == AndroidBrandNames::NotDecidedYet) s.MoreGamesURL = "";
}

// Afterwards AmazonRateusURL, PrivacyURL, FacebookURL and MoreGamesURL hold the builders' texts in
// place of the asset's; the Google and iOS rating links and FileURL are untouched. The builders
// read only AndroidBrand and each writes a field of its own, so their order does not matter.
void GDK_Settings::InitializeMaster() {
    GDK_Settings& s = Instance();
    BuildRateUsURL(s);
    BuildPrivacyURL(s);
    BuildFacebookURL(s);
    BuildMoreGamesURL(s);
}

// Works on the shared record, not on the object it is called on.
void GDK_Settings::Apply() {
    InitializeMaster();
}

bool GDK_Settings::isPromoReady() {
    return Instance().isReady;
}

bool GDK_Settings::SetPromoReadyStatus(bool value) {
    Instance().isReady = value;
    return value;
}

int GDK_Settings::ReturnPromoImagesCount() {
    return static_cast<int>(Instance().InterstitialImage.size());
}

GDK_Settings::Sprite GDK_Settings::ReturnPromoImages(int index) {
    const auto& images = Instance().InterstitialImage;
    // The sign is tested before the cast to size_t, which would turn -1 into a huge index. With 3
    // images the valid indexes are 0 to 2, and an empty list refuses them all.
    if (index < 0 || index >= static_cast<int>(images.size())) {
        Log::error("GDK_Settings::ReturnPromoImages(" + std::to_string(index) + "): there are " +
                   std::to_string(images.size()) + " promotion images; ask below ReturnPromoImagesCount()");
        return {};
    }
    // Returned as a copy, so the caller's name stays valid after ClearInterstitalImages().
    return images[static_cast<std::size_t>(index)];
}

void GDK_Settings::ClearInterstitalImages() {
    Instance().InterstitialImage.clear();
}

void GDK_Settings::AddSpriteToInterstitialimages(Sprite Temp) {
    Instance().InterstitialImage.push_back(std::move(Temp));
}

// Replaces the whole record, image addresses included; nothing of the earlier promotion is merged
// in.
void GDK_Settings::SetAdsDeta(AdsDataMeta adsDataMeta) {
    Instance().AdsData = std::move(adsDataMeta);
}

std::string GDK_Settings::ReturnGameName() {
    return Instance().AdsData.gameName;
}
std::string GDK_Settings::ReturnStoreLink() {
    return Instance().AdsData.storeLink;
}
// Gives 1, not 0, before any promotion has been set, because a fresh AdsDataMeta holds one empty
// address. Index 0 then returns an empty text without logging an error, so a count above 0 does
// not mean there is an address to fetch.
int GDK_Settings::ReturnUrlImagesCount() {
    return static_cast<int>(Instance().AdsData.imageUrls.size());
}

std::string GDK_Settings::ReturnImageUrlString(int index) {
    const auto& urls = Instance().AdsData.imageUrls;
    // The same bounds rule as in ReturnPromoImages(), here against the promotion's own address
    // list, whose length can differ from the number of sprites.
    if (index < 0 || index >= static_cast<int>(urls.size())) {
        Log::error("GDK_Settings::ReturnImageUrlString(" + std::to_string(index) + "): the promotion lists " +
                   std::to_string(urls.size()) + " image addresses; ask below ReturnUrlImagesCount()");
        return {};
    }
    return urls[static_cast<std::size_t>(index)];
}
