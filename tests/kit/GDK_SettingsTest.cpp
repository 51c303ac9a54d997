// The kit's settings asset: its defaults, the shipped asset, faults in the asset, the Amazon rule, the
// link builders and the cross-promotion state.

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "kit/GDK_Settings.h"
#include "platform/core/Engine.h"
#include "platform/device/Device.h"
#include "platform/log/Log.h"
#include "platform/storage/Application.h"
#include "platform/storage/FileSystem.h"

using ::testing::HasSubstr;

namespace {

// Gives each test a temporary data root of its own and an engine running on it. The settings are
// read from the asset at their first use in a run, so a test writes its asset before it touches
// GDK_Settings, and calls restart() when it needs a second asset read from scratch.
class GDK_SettingsTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto dir = FileSystem::createTempDirectory("waymark-settings");
        ASSERT_TRUE(dir);
        root_ = *dir;
        restart();
    }
    void TearDown() override {
        // The engine goes first, so that nothing is still running on the folder when it is
        // removed.
        engine_.reset();
        std::filesystem::remove_all(root_);
    }

    // A new run on the test's data root: the next use reads the asset again.
    void restart() {
        // Emptied before the new engine is built: the assignment alone would construct the second
        // engine while the first was still alive.
        engine_.reset();
        engine_ = std::make_unique<Engine>(Engine::Options{.dataRoot = root_});
    }

    // Also the path that the log lines are searched for, so a message must say which file it is
    // about.
    std::string assetFile() const { return root_ + "/resources/TalvikDevKit/TalvikDevKitMaster.json"; }
    void writeAsset(const std::string& text) {
        std::filesystem::create_directories(root_ + "/resources/TalvikDevKit");
        // The stream is a temporary, closed at the end of this statement, so the whole text is in
        // the file before the settings are next read. Opening it also cuts off whatever an earlier
        // write left.
        std::ofstream(assetFile()) << text;
    }

    // Takes the settings by reference and reads the fields directly, so the check does not go
    // through the static getters, some of which change what they return.
    static void expectDefaults(const GDK_Settings& s) {
        EXPECT_EQ(s.AndroidBrand, AndroidBrandNames::NotDecidedYet);
        EXPECT_EQ(s.IOSBrand, IOSBrandNames::None);
        EXPECT_EQ(s.fadeDuration, 0.0f);
        EXPECT_EQ(s.maxPlayers, 0);
        EXPECT_EQ(s.PlayableLevels, 0);
        EXPECT_FALSE(s.enablePlayerLocking);
        EXPECT_FALSE(s.enableLevelLocking);
        EXPECT_FALSE(s.EnableBanner);
        for (const std::string* link : {&s.GoogleRateusURL, &s.AmazonRateusURL, &s.IOSRateusURL,
                                        &s.PrivacyURL, &s.FacebookURL, &s.MoreGamesURL}) {
            EXPECT_EQ(*link, "");
        }
        EXPECT_FALSE(s.isReady);
        EXPECT_TRUE(s.InterstitialImage.empty());
        EXPECT_EQ(s.AdsData.gameName, "");
        EXPECT_EQ(s.AdsData.storeLink, "");
        // The default is a list of one empty string, not an empty list. That is why the image
        // count without an asset is 1 and index 0 can be read.
        EXPECT_EQ(s.AdsData.imageUrls, std::vector<std::string>{""});
    }

    std::string root_;
    std::unique_ptr<Engine> engine_;
};

TEST_F(GDK_SettingsTest, WithoutTheAssetEverySettingIsItsDefaultAndOneLineSaysWhy) {
    // Capturing starts before the first getter, because that call is the one that looks for the
    // asset and logs.
    LogCapture log;
    EXPECT_EQ(GDK_Settings::GetPlayAbleLevels(), 0);
    EXPECT_EQ(GDK_Settings::GetFadeDuration(), 0.0f);
    EXPECT_FALSE(GDK_Settings::GetLevelLockStatus());
    EXPECT_FALSE(GDK_Settings::GetPlayerLockStatus());
    EXPECT_FALSE(GDK_Settings::IsBannerEnabled());
    EXPECT_EQ(GDK_Settings::GetMaxPlayers(), 0);
    EXPECT_EQ(GDK_Settings::GetFileURL(), "");
    EXPECT_EQ(GDK_Settings::ReturnUrlImagesCount(), 1);
    EXPECT_EQ(GDK_Settings::ReturnImageUrlString(0), "");
    expectDefaults(GDK_Settings::Instance());
    // Nine getters and Instance() have run by now, yet there is one line: the failed read is not
    // tried again at each use.
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_THAT(log.lines()[0].text, HasSubstr(assetFile()));
}

TEST_F(GDK_SettingsTest, TheShippedAssetReadsCleanly) {
    // Moves the data root away from the test's temporary folder, which holds no asset. It has to
    // come before Instance(), since that call reads the file.
    Application::setDataRoot("");
    LogCapture log;
    GDK_Settings& s = GDK_Settings::Instance();
    // The streamed text is evaluated only when the check fails, and then there is at least one
    // line for front() to return.
    EXPECT_TRUE(log.lines().empty()) << log.texts().front();
    EXPECT_EQ(s.fadeDuration, 0.5f);
    EXPECT_EQ(s.PlayableLevels, 30);
    EXPECT_EQ(s.maxPlayers, 9);
    EXPECT_EQ(s.AndroidBrand, AndroidBrandNames::NotDecidedYet);
}

TEST_F(GDK_SettingsTest, AssetThatIsNotASettingsObjectLeavesEveryDefault) {
    // An object cut off before its brace, an array, a bare string, an empty file, and 100000
    // nested brackets, a depth that could exhaust the stack of a parser recursing without a limit.
    const std::string broken[] = {"{\"fadeDuration\": 0.5", "[0.5, 30]", "\"TalvikDevKitMaster\"", "",
                                  "{\"InterstitialImage\": " + std::string(100000, '[')};
    for (const std::string& text : broken) {
        SCOPED_TRACE(text);
        restart();
        // Written after the restart but before Instance(), so this text is what the new run reads.
        writeAsset(text);
        LogCapture log;
        expectDefaults(GDK_Settings::Instance());
        ASSERT_EQ(log.lines().size(), 1u);
        // An asset that cannot be used at all is an error; a key that is merely unknown gives a
        // warning, as a later test checks.
        EXPECT_EQ(log.lines()[0].level, LogLevel::Error);
        EXPECT_THAT(log.lines()[0].text, HasSubstr(assetFile()));
    }
}

TEST_F(GDK_SettingsTest, AWrongFieldKeepsItsDefaultAndTheRestStillRead) {
    struct BadField {
        const char* json;
        const char* field;
        // A check instead of an expected value, because the fields differ in type. The FileURL
        // case ignores its argument and asks the static getter.
        std::function<bool(const GDK_Settings&)> keptDefault;
    };
    // Wrong types, negative numbers, a fraction for a whole number, unknown brands and
    // unacceptable links. FileURL refuses plain http, though FacebookURL takes it in the next
    // test. One bad entry drops the whole host list: play.google.com is lost along with the entry
    // beside it.
    const BadField cases[] = {
        {R"("fadeDuration": "slow")", "fadeDuration", [](auto& s) { return s.fadeDuration == 0.0f; }},
        {R"("fadeDuration": -1)", "fadeDuration", [](auto& s) { return s.fadeDuration == 0.0f; }},
        {R"("PlayableLevels": 2.5)", "PlayableLevels", [](auto& s) { return s.PlayableLevels == 0; }},
        {R"("maxPlayers": -3)", "maxPlayers", [](auto& s) { return s.maxPlayers == 0; }},
        {R"("EnableBanner": "yes")", "EnableBanner", [](auto& s) { return !s.EnableBanner; }},
        {R"("AndroidBrand": "Someone")", "AndroidBrand",
         [](auto& s) { return s.AndroidBrand == AndroidBrandNames::NotDecidedYet; }},
        {R"("AndroidBrand": 7)", "AndroidBrand",
         [](auto& s) { return s.AndroidBrand == AndroidBrandNames::NotDecidedYet; }},
        {R"x("GoogleRateusURL": "javascript:alert(1)")x", "GoogleRateusURL",
         [](auto& s) { return s.GoogleRateusURL.empty(); }},
        {R"("PrivacyURL": "https://example.com/a b")", "PrivacyURL",
         [](auto& s) { return s.PrivacyURL.empty(); }},
        {R"("FileURL": "http://example.com/promo.json")", "FileURL",
         [](auto&) { return GDK_Settings::GetFileURL().empty(); }},
        {R"("InterstitialImage": "promo")", "InterstitialImage",
         [](auto& s) { return s.InterstitialImage.empty(); }},
        {R"("LinkHosts": ["play.google.com", "evil.com/path"])", "LinkHosts",
         [](auto& s) { return s.LinkHosts.empty(); }},
        {R"("LinkHosts": ["good.com@evil.com"])", "LinkHosts", [](auto& s) { return s.LinkHosts.empty(); }},
        {R"("LinkHosts": "play.google.com")", "LinkHosts", [](auto& s) { return s.LinkHosts.empty(); }},
    };
    for (const BadField& c : cases) {
        SCOPED_TRACE(c.json);
        restart();
        // Two good fields follow the bad one in the same object, so a reader that gave up at the
        // first fault would leave them at their defaults and fail below.
        writeAsset(std::string("{") + c.json +
                   R"(, "enableLevelLocking": true, "FacebookURL": "https://example.com/page"})");
        LogCapture log;
        const GDK_Settings& s = GDK_Settings::Instance();
        EXPECT_TRUE(c.keptDefault(s));
        EXPECT_TRUE(s.enableLevelLocking);
        EXPECT_EQ(s.FacebookURL, "https://example.com/page");
        ASSERT_EQ(log.lines().size(), 1u);
        EXPECT_THAT(log.lines()[0].text, HasSubstr(assetFile()));
        EXPECT_THAT(log.lines()[0].text, HasSubstr(c.field));
    }
}

TEST_F(GDK_SettingsTest, EveryFieldReadsFromTheAssetAndUnknownKeysAreNamed) {
    // Brands may be given by number or by name, so both forms appear. The misspelt last key is the
    // unknown one: its 0.2 must not reach fadeDuration, which stays at 0.75.
    writeAsset(R"({
        "AndroidBrand": 1, "IOSBrand": "None", "fadeDuration": 0.75, "maxPlayers": 4, "PlayableLevels": 12,
        "enablePlayerLocking": true, "enableLevelLocking": true, "EnableBanner": true,
        "GoogleRateusURL": "https://play.example.com/rate", "AmazonRateusURL": "https://amazon.example.com/rate",
        "IOSRateusURL": "https://ios.example.com/rate", "PrivacyURL": "https://example.com/privacy",
        "FacebookURL": "http://example.com/like", "MoreGamesURL": "https://example.com/more",
        "isReady": true, "InterstitialImage": ["promo0"], "FileURL": "https://example.com/promo.json",
        "LinkHosts": ["play.example.com", "Example.com"], "fadeDurration": 0.2
    })");
    LogCapture log;
    const GDK_Settings& s = GDK_Settings::Instance();
    EXPECT_EQ(s.AndroidBrand, AndroidBrandNames::None);
    EXPECT_EQ(s.fadeDuration, 0.75f);
    EXPECT_EQ(s.maxPlayers, 4);
    EXPECT_EQ(s.PlayableLevels, 12);
    EXPECT_TRUE(s.enablePlayerLocking && s.enableLevelLocking && s.EnableBanner && s.isReady);
    EXPECT_EQ(s.IOSRateusURL, "https://ios.example.com/rate");
    EXPECT_EQ(s.FacebookURL, "http://example.com/like");
    EXPECT_EQ(s.InterstitialImage, std::vector<std::string>{"promo0"});
    EXPECT_EQ(GDK_Settings::GetFileURL(), "https://example.com/promo.json");
    // Hosts keep their order and their capitals as written in the asset.
    EXPECT_EQ(s.LinkHosts, (std::vector<std::string>{"play.example.com", "Example.com"}));
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(log.lines()[0].level, LogLevel::Warning);
    EXPECT_THAT(log.lines()[0].text, HasSubstr("\"fadeDurration\""));
}

TEST_F(GDK_SettingsTest, TheAssetIsReadOnceAndRunTimeChangesStayInMemory) {
    writeAsset(R"({"maxPlayers": 4})");
    EXPECT_EQ(GDK_Settings::GetMaxPlayers(), 4);
    GDK_Settings::SetMaxPlayers(6);
    // Three values tell the sources apart: 4 from the first file, 6 set at run time, 2 from this
    // file. A getter that read the asset again would return 2.
    writeAsset(R"({"maxPlayers": 2})");
    EXPECT_EQ(GDK_Settings::GetMaxPlayers(), 6);
    EXPECT_EQ(FileSystem::readText(assetFile()), R"({"maxPlayers": 2})");
}

TEST_F(GDK_SettingsTest, OnlyTheThreeSpellingsOfAmazonGiveTheAmazonRateUsLink) {
    writeAsset(R"({"GoogleRateusURL": "https://play.example.com/rate",
                   "AmazonRateusURL": "https://amazon.example.com/rate"})");
    struct Model {
        const char* name;
        bool amazon;
    };
    // The word may stand anywhere in the name, but only as Amazon, amazon or AMAZON. Other
    // mixtures of capitals, such as AmAzOn and aMazon, count as no match.
    const Model models[] = {
        {"Amazon KFTRWI", true}, {"kindle amazon fire", true}, {"AMAZON", true}, {"AmAzOn Tablet", false},
        {"aMazon", false},       {"Desktop", false},
    };
    for (const Model& m : models) {
        SCOPED_TRACE(m.name);
        int asked = 0;
        Device::setModelNameSource([&] {
            ++asked;
            return std::string(m.name);
        });
        EXPECT_EQ(GDK_Settings::IsAmazonDevice(), m.amazon);
        EXPECT_EQ(GDK_Settings::GetRateUsURL(),
                  m.amazon ? "https://amazon.example.com/rate" : "https://play.example.com/rate");
        // A name that matches none of the spellings is read once for each, in IsAmazonDevice and
        // again in GetRateUsURL: 3 x 2 = 6. Matching names are left uncounted.
        if (!m.amazon) {
            EXPECT_EQ(asked, 6) << "three reads for each of the two calls";
        }
    }
}

TEST_F(GDK_SettingsTest, LinkBuildersOverwriteTheLinksByBrand) {
    struct Brand {
        const char* json;
        const char* facebook;
    };
    const Brand brands[] = {{R"("None")", ""}, {R"("NotDecidedYet")", "Something2"}};
    for (const Brand& b : brands) {
        SCOPED_TRACE(b.json);
        // Apply() has overwritten the links held in memory, so the second brand needs a new run to
        // start from its own asset.
        restart();
        writeAsset(std::string(R"({"AndroidBrand": )") + b.json + R"(,
            "GoogleRateusURL": "https://play.example.com/rate", "AmazonRateusURL": "https://amazon.example.com/rate",
            "PrivacyURL": "https://example.com/privacy", "FacebookURL": "https://example.com/like",
            "MoreGamesURL": "https://example.com/more"})");
        // Links from the asset do not survive this call, except Google's. Amazon's becomes the
        // same fixed text for both brands, while Facebook's depends on the brand.
        GDK_Settings::Instance().Apply();
        const GDK_Settings& s = GDK_Settings::Instance();
        EXPECT_EQ(s.AmazonRateusURL, "something");
        EXPECT_EQ(s.GoogleRateusURL, "https://play.example.com/rate");
        EXPECT_EQ(s.PrivacyURL, "");
        EXPECT_EQ(s.FacebookURL, b.facebook);
        EXPECT_EQ(s.MoreGamesURL, "");
    }
}

TEST_F(GDK_SettingsTest, MoreGamesLinkIsRebuiltWheneverItIsRead) {
    writeAsset(
        R"({"MoreGamesURL": "https://example.com/more", "PrivacyURL": "https://example.com/privacy"})");
    // The getter replaces the link in the settings themselves and not just in its result, so the
    // asset's value is gone from the field too, as the next check shows.
    EXPECT_EQ(GDK_Settings::GetMoreGamesURL(), "");
    EXPECT_EQ(GDK_Settings::Instance().MoreGamesURL, "");
    // Asked after the rebuild above, so it also shows that rebuilding one link leaves this one
    // alone; Apply() would have emptied it.
    EXPECT_EQ(GDK_Settings::GetPrivacyPolicyURl(), "https://example.com/privacy") << "only read, not rebuilt";
}

TEST_F(GDK_SettingsTest, PromotionStateIsHeldForTheRun) {
    EXPECT_FALSE(GDK_Settings::SetPromoReadyStatus(false));
    EXPECT_FALSE(GDK_Settings::isPromoReady());
    // The state was false until this call, so the true that comes back is the new state and not
    // the previous one.
    EXPECT_TRUE(GDK_Settings::SetPromoReadyStatus(true));
    EXPECT_TRUE(GDK_Settings::isPromoReady());

    // No asset is written in this test, so the image list starts empty and the two names make up
    // the whole count.
    GDK_Settings::AddSpriteToInterstitialimages("promo0");
    GDK_Settings::AddSpriteToInterstitialimages("promo1");
    EXPECT_EQ(GDK_Settings::ReturnPromoImagesCount(), 2);
    EXPECT_EQ(GDK_Settings::ReturnPromoImages(1), "promo1");
    GDK_Settings::ClearInterstitalImages();
    EXPECT_EQ(GDK_Settings::ReturnPromoImagesCount(), 0);

    GDK_Settings::AdsDataMeta promo;
    promo.gameName = "Harbour Hop";
    promo.storeLink = "https://store.example.com/harbour";
    promo.imageUrls = {"https://cdn.example.com/0.png", "https://cdn.example.com/1.png"};
    GDK_Settings::SetAdsDeta(promo);
    EXPECT_EQ(GDK_Settings::ReturnGameName(), "Harbour Hop");
    EXPECT_EQ(GDK_Settings::ReturnStoreLink(), "https://store.example.com/harbour");
    // Two and not three: SetAdsDeta replaces the default list with its single empty entry, and
    // does not add to it.
    EXPECT_EQ(GDK_Settings::ReturnUrlImagesCount(), 2);
    EXPECT_EQ(GDK_Settings::ReturnImageUrlString(1), "https://cdn.example.com/1.png");
}

TEST_F(GDK_SettingsTest, AnIndexOutsideThePromotionListsIsLoggedNotACrash) {
    LogCapture log;
    GDK_Settings::Instance();
    // The first use has just logged the missing asset. Dropping that line leaves exactly one for
    // each bad index below.
    log.clear();
    EXPECT_EQ(GDK_Settings::ReturnPromoImages(0), "");
    EXPECT_EQ(GDK_Settings::ReturnImageUrlString(-1), "");
    // The default address list has one entry, so 1 is the first index past its end and -1 lies
    // before its start. The promotion images are empty, which puts even 0 outside.
    EXPECT_EQ(GDK_Settings::ReturnImageUrlString(1), "");
    EXPECT_EQ(log.lines().size(), 3u);
}

}  // namespace
