#pragma once
// GDK_Settings: the kit's one settings record, read from the build's resources on first use and kept for
// the run: fade duration, level and player counts, lock and banner switches, outward links, and the
// run-time state of the cross promotion. Callers go through the class-wide operations; none keeps the
// record. The asset's faults are logged one line each (file and field) and the field keeps its default;
// a missing or unreadable asset leaves every field at its default: numbers 0, switches off, links empty.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

enum class AndroidBrandNames : int { NotDecidedYet = 0, None = 1 };
enum class IOSBrandNames : int { None = 0 };

class GDK_Settings {
public:
    // A cross-promotion record; its field names are the keys of the promotion file.
    struct AdsDataMeta {
        std::string gameName;                               // empty until read
        std::string storeLink;                              // empty until read
        std::vector<std::string> imageUrls{std::string()};  // a fresh record holds one empty address

        template <class V>
        void fields(V& v) {
            v("gameName", gameName);
            v("storeLink", storeLink);
            v("imageUrls", imageUrls);
        }
    };
    // A sprite is known by the name an Image shows it by.
    using Sprite = std::string;

    // Where the asset sits in the kit's own project layout.
    static constexpr const char* AssetPath = "Resources/TalvikDevKit/";
    static constexpr const char* AssetName = "TalvikDevKitMaster";
    static constexpr const char* AssetExtension = ".asset";
    // What the build loads: data/resources/TalvikDevKit/TalvikDevKitMaster.json.
    static constexpr const char* kResourcePath = "TalvikDevKit/TalvikDevKitMaster";

    AndroidBrandNames AndroidBrand = AndroidBrandNames::NotDecidedYet;  // picks the brand links
    IOSBrandNames IOSBrand = IOSBrandNames::None;
    float fadeDuration = 0.0f;  // seconds of one cover or reveal on the kit's screens
    int maxPlayers = 0;
    int PlayableLevels = 0;
    bool enablePlayerLocking = false;
    bool enableLevelLocking = false;
    bool EnableBanner = false;
    // Links: each empty or an http(s) address when read from the asset.
    std::string GoogleRateusURL;
    std::string AmazonRateusURL;
    std::string IOSRateusURL;
    std::string PrivacyURL;
    std::string FacebookURL;
    std::string MoreGamesURL;
    // Hosts an outward link may lead to (every link goes through LinkOpener, which opens no other).
    std::vector<std::string> LinkHosts;
    // Cross-promotion state, filled during the run and never written back.
    bool isReady = false;
    std::vector<Sprite> InterstitialImage;
    AdsDataMeta AdsData;

    // The shared record, loaded on first use.
    static GDK_Settings& Instance();

    static float GetFadeDuration();
    static int GetPlayAbleLevels();
    static bool GetLevelLockStatus();
    static bool GetPlayerLockStatus();
    static int GetMaxPlayers();
    static void SetMaxPlayers(int strength);
    static bool IsBannerEnabled();

    // AmazonRateusURL on an Amazon device, else GoogleRateusURL.
    static std::string GetRateUsURL();
    // The model name holds "Amazon", "amazon" or "AMAZON" (no other spelling counts).
    static bool IsAmazonDevice();
    static std::string GetPrivacyPolicyURl();
    static std::string GetFacebookURL();
    // Rebuilds MoreGamesURL, then returns it.
    static std::string GetMoreGamesURL();
    static const std::vector<std::string>& GetLinkHosts();
    // Gives LinkOpener the asset's hosts: the run's links open only there.
    static void ApplyLinkHosts();
    // Address of the remote promotion file: the asset's "FileURL", which must be https; empty when unset.
    static std::string GetFileURL();
    // The run's own promotion file (the app's --promo); an empty text goes back to the asset's.
    static void SetFileURL(std::string url);
    // Runs the four link builders over the shared record.
    static void InitializeMaster();
    void Apply();

    static bool isPromoReady();
    static bool SetPromoReadyStatus(bool value);
    static int ReturnPromoImagesCount();
    // An index outside the list logs an error and gives an empty sprite.
    static Sprite ReturnPromoImages(int index);
    static void ClearInterstitalImages();
    static void AddSpriteToInterstitialimages(Sprite Temp);
    static void SetAdsDeta(AdsDataMeta adsDataMeta);
    static std::string ReturnGameName();
    static std::string ReturnStoreLink();
    static int ReturnUrlImagesCount();
    // An index outside the list logs an error and gives an empty text.
    static std::string ReturnImageUrlString(int index);

    // A record read from the asset's text (`file` names it in the faults); what cannot be used keeps its
    // default. The asset reader, open to tools and fuzzing that have text instead of a resource.
    static std::unique_ptr<GDK_Settings> parse(std::string_view text, const std::string& file);

private:
    // Reads the asset into a fresh record; what cannot be used keeps its default.
    static std::unique_ptr<GDK_Settings> load();
    static void BuildRateUsURL(GDK_Settings& s);
    static void BuildPrivacyURL(GDK_Settings& s);
    static void BuildFacebookURL(GDK_Settings& s);
    static void BuildMoreGamesURL(GDK_Settings& s);

    std::string FileURL;
    std::string FileURLOverride;
};
