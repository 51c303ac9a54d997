#pragma once
// CrossPromotionManager: fetches the promotion file named by the kit settings, then its pictures one after
// another, keeps them in the kit settings and as "PromoImage<n>.png" in the data folder, and shows the
// banner built from PromoPrefab once a picture is in memory.
// Needs: everything downloaded is untrusted. A promotion file that is too large, not JSON, of the wrong
//   shape or naming a non-https address is refused with one warning and changes nothing: the last good
//   promotion, its pictures and the cache stay. A picture that cannot be fetched or decoded is skipped.
// How: the loaders are background tasks that move to the main thread at once and back to a worker at
//   their end; all their work (requests, files, decoding, the kit settings) is on the main thread,
//   between frames, while each web request runs on a thread of its own.

#include <cstddef>
#include <optional>
#include <string>

#include "kit/GDK_Settings.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/Template.h"
#include "platform/image/SpriteTextures.h"
#include "platform/net/WebRequest.h"

enum class PromoStates : int { Displaying = 0, NotDisplaying = 1 };

class CrossPromotionManager : public Component {
public:
    // Caps on what a server may send us; far above a real promotion.
    static constexpr std::size_t kMaxPromoFileBytes = 64u << 10;
    static constexpr std::size_t kMaxPictureBytes = 4u << 20;
    // Pictures are shown on a phone banner; a larger one is refused before its pixels are allocated.
    static constexpr PngLimits kPictureLimits{
        .maxSide = 4096, .maxPixels = 2048u * 2048u, .maxChunkBytes = 4u << 20};
    // Two loads' worth stay drawable in the run's sprite pictures.
    static constexpr int kMaxPictures = int(SpriteTextures::kKept / 2);
    static constexpr float kReadyPollSeconds = 2.0f;

    static CrossPromotionManager* Instance();

    PromoStates _promoStates = PromoStates::NotDisplaying;
    bool isCrossPromoLoaded = false;
    Template PromoPrefab;  // the banner; its root carries CrossPromoPrefab
    Ref<GameObject> PromoReferenceObject;

    void awake() override;
    void onDestroy() override;

    void Initialize();
    void ShowPromo();
    void HidePromo();
    // Whether a download of the promotion file or of its pictures is under way.
    bool isLoading() const;

    // The cache file of picture n: the data folder + "/PromoImage" + n + ".png".
    static std::string CacheFile(int index);
    // The promotion file read and checked; nullopt, with the fault in `fault`, when it is refused.
    static std::optional<GDK_Settings::AdsDataMeta> ParsePromoFile(const std::string& text,
                                                                   const std::string& source,
                                                                   std::string* fault);

private:
    void CheckPromoReadyStatusLocally();
    Routine LoadFile();
    Routine ReadFileContent(GDK_Settings::AdsDataMeta data);
    Routine LoadImageFromUrl(std::string UrlText, int index);
    Routine PollReadyStatus();
    void LoadCachedPictures();

    RoutineId poller_ = 0;
    RoutineId fileTask_ = 0;
    RoutineId readTask_ = 0;
    bool cacheFaultSaid_ = false;
};
