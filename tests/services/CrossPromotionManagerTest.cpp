// The cross promotion against a real HTTPS server on loopback: downloads, the picture cache, the
// offline start, the banner, and hostile servers that must change nothing.

#include "services/CrossPromotionManager.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <thread>

#include "content/ServiceScreens.h"
#include "kit/GDK_Settings.h"
#include "net/LoopbackHttpsServer.h"
#include "platform/core/Engine.h"
#include "platform/device/Device.h"
#include "platform/device/LinkOpener.h"
#include "platform/image/PngDecoder.h"
#include "platform/image/PngWriter.h"
#include "platform/log/Log.h"
#include "platform/storage/FaultyFileOps.h"
#include "platform/storage/FileSystem.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "services/CrossPromoPrefab.h"

using ::testing::HasSubstr;

namespace {

// One frame of engine time. The frame loops advance simulated time by this step, however long a
// tick really takes.
constexpr float kFrame = 1.0f / 60.0f;
// Real-time limit for one wait in tickUntil. It has to stay well above the 2 second request
// timeout set in restart, or a stalled server would end the wait before the request gives up by
// itself.
constexpr auto kMostSeconds = std::chrono::seconds(15);

// A 6 x 3 picture of one colour, so each picture can be told from the others.
std::string picture(std::uint8_t red) {
    // Four bytes a pixel, so 72 bytes in all. Only red differs between pictures; cachedRed reads
    // it back to tell which one landed in a cache slot.
    std::vector<std::uint8_t> pixels(6 * 3 * 4);
    for (std::size_t i = 0; i < pixels.size(); i += 4) {
        pixels[i] = red;
        pixels[i + 1] = 40;
        pixels[i + 2] = 90;
        pixels[i + 3] = 255;
    }
    auto png = PngWriter::encode(6, 3, 4, pixels);
    return {png->begin(), png->end()};
}

// Gives each test its own HTTPS server, data folder and engine. A test serves its files, starts a
// manager on one of them with startManager, ticks until the manager has finished, then looks at
// GDK_Settings, the cache files, the log and the banners. Two clocks run here: the engine moves by
// simulated frames, while the server answers in real time, so waits on a download go through
// tickUntil.
class CrossPromotionTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto dir = FileSystem::createTempDirectory("waymark-promo");
        ASSERT_TRUE(dir);
        dataDir_ = *dir;
        // The red values 10, 120 and 230 identify the three pictures later. The default promotion
        // lists only the first two; c.png is there for tests that write their own file.
        server.serve("/a.png", picture(10), "image/png");
        server.serve("/b.png", picture(120), "image/png");
        server.serve("/c.png", picture(230), "image/png");
        server.serve("/promo.json", promoFile({"/a.png", "/b.png"}), "application/json");
        // Last, because restart needs the data folder and the server's certificate file.
        restart();
    }
    void TearDown() override {
        // The engine was given this folder as its data directory, so it goes before the folder is
        // removed.
        engine_.reset();
        std::filesystem::remove_all(dataDir_);
    }

    // A new run on the same data folder, as after the program is started again.
    void restart() {
        // The canvas belongs to the engine about to be destroyed. Left set, the pointer would
        // dangle and the next startManager would hand it to the new engine for destruction.
        canvas_ = nullptr;
        // Without this reset the new engine would be built while the old one was still alive,
        // since the assignment below destroys the old one only after make_unique has returned.
        engine_.reset();
        engine_ = std::make_unique<Engine>(Engine::Options{.dataDir = dataDir_});
        WebRequestSettings& s = WebRequestSettings::current();
        // Makes requests trust the loopback server's own certificate. The total timeout of 2
        // seconds is what ends the request to the server that stalls for 10.
        s.caFile = server.caFile();
        s.connectTimeoutSeconds = 2.0;
        s.totalTimeoutSeconds = 2.0;
    }

    std::string promoFile(const std::vector<std::string>& paths,
                          const std::string& store = "https://store.test/tanks") {
        std::string urls;
        // The first address opens with a quote and later ones with a comma and a quote, so two
        // paths give "…/a.png","…/b.png". Nothing is escaped: a path or store link holding a quote
        // would break the JSON.
        for (const auto& p : paths) urls += (urls.empty() ? "\"" : ",\"") + server.url(p) + "\"";
        return R"({"gameName":"Tiny Tanks","storeLink":")" + store + R"(","imageUrls":[)" + urls + "]}";
    }

    // The manager of a new play scene, fetching from `path`; the old scene's goes first.
    CrossPromotionManager& startManager(const std::string& path) {
        if (canvas_) engine_->destroyImmediate(*canvas_);
        // The manager is built from the canvas alone and finds its address in GDK_Settings, so the
        // address must be set before the build below.
        GDK_Settings::SetFileURL(server.url(path));
        GameObject& canvas = engine_->createObject("Canvas");
        canvas.addComponent<Canvas>();
        canvas.addComponent<RectTransform>();
        canvas_ = &canvas;
        return ServiceScreens::buildCrossPromotion(canvas);
    }

    // Tests the condition before the first tick, so one that already holds costs no frame. Running
    // out of time only returns false; the caller has to assert on the result, or the test goes on
    // with a half-finished download.
    bool tickUntil(const std::function<bool()>& done) {
        const auto deadline = std::chrono::steady_clock::now() + kMostSeconds;
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            engine_->tick(kFrame);
            // Gives the server real time to answer. A pass adds about 17 ms of engine time for a
            // sleep of 1 ms, so engine timers can run well ahead of the wall clock: a 2 second
            // poll needs about 120 passes.
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }
    // Advances engine time without sleeping, so it suits timers and polls but gives a server
    // hardly any real time to answer.
    void tickSeconds(float seconds) {
        for (int i = 0; i < int(seconds / kFrame); ++i) engine_->tick(kFrame);
    }

    std::optional<std::vector<std::uint8_t>> cached(int n) {
        return FileSystem::readBytes(CrossPromotionManager::CacheFile(n));
    }
    // Both failures are negative and so cannot equal a red value: -1 means there is no readable
    // file, -2 a file that does not decode. The first pixel is enough because the test pictures
    // have one colour.
    int cachedRed(int n) {
        auto bytes = cached(n);
        if (!bytes) return -1;
        DecodedPng d = PngDecoder::decode(*bytes);
        return d.ok() ? d.rgba[0] : -2;
    }
    int bannerCount() { return int(engine_->findObjectsOfType<CrossPromoPrefab>().size()); }

    LoopbackHttpsServer server;
    std::string dataDir_;
    std::unique_ptr<Engine> engine_;
    // Not owned: the engine holds the object. It is null until the first startManager of a run.
    GameObject* canvas_ = nullptr;
};

TEST_F(CrossPromotionTest, ThreePicturesOfWhichTheSecondFailsGiveCacheZeroAndTwoAndTwoPictures) {
    // No route is served for missing.png, so that one download fails between two that succeed.
    server.serve("/three.json", promoFile({"/a.png", "/missing.png", "/c.png"}), "application/json");
    CrossPromotionManager& manager = startManager("/three.json");
    EXPECT_FALSE(manager.isCrossPromoLoaded);
    ASSERT_TRUE(tickUntil([&] { return !manager.isLoading(); }));
    EXPECT_EQ(GDK_Settings::ReturnPromoImagesCount(), 2);
    // A picture keeps the slot of its place in the list. The third goes to slot 2 and slot 1 stays
    // empty, although only two pictures are in memory.
    EXPECT_EQ(cachedRed(0), 10);
    EXPECT_FALSE(FileSystem::exists(CrossPromotionManager::CacheFile(1)));
    EXPECT_EQ(cachedRed(2), 230);
    EXPECT_EQ(GDK_Settings::ReturnGameName(), "Tiny Tanks");
    // Ready at the first poll, 2.0 seconds after the file came.
    ASSERT_TRUE(tickUntil([&] { return manager.isCrossPromoLoaded; }));
    EXPECT_TRUE(GDK_Settings::isPromoReady());
}

TEST_F(CrossPromotionTest, UnreachableFileOnAFreshInstallIsNeverReadyAndShowOnlyStartsAgain) {
    CrossPromotionManager& manager = startManager("/nowhere.json");
    ASSERT_TRUE(tickUntil([&] { return !manager.isLoading(); }));
    // Longer than the 2 second poll, so a manager that wrongly turned ready would have done so by
    // now.
    tickSeconds(5.0f);
    EXPECT_FALSE(manager.isCrossPromoLoaded);
    manager.ShowPromo();
    // Checked before any tick: ShowPromo itself begins the new fetch when nothing is ready.
    EXPECT_TRUE(manager.isLoading());
    EXPECT_EQ(manager._promoStates, PromoStates::NotDisplaying);
    engine_->tick(kFrame);
    EXPECT_EQ(bannerCount(), 0);
}

TEST_F(CrossPromotionTest, ShowPromoTwiceMakesOneBannerThatOpensTheStoreLink) {
    CrossPromotionManager& manager = startManager("/promo.json");
    ASSERT_TRUE(tickUntil([&] { return manager.isCrossPromoLoaded; }));
    LogCapture log;
    manager.ShowPromo();
    // The second call comes before a tick, so it must notice the banner from the state the first
    // call left, not from a later frame. It logs one line and makes nothing.
    manager.ShowPromo();
    engine_->tick(kFrame);
    EXPECT_EQ(bannerCount(), 1);
    EXPECT_EQ(
        log.count("<color=green> CrossPromoDebugger: </color>  Instance of crosspromo is already present"),
        1u);
    auto* banner = engine_->findObjectOfType<CrossPromoPrefab>();
    ASSERT_TRUE(banner);
    EXPECT_EQ(banner->GameName->text, "Tiny Tanks");
    const auto& pictures = GDK_Settings::Instance().InterstitialImage;
    // Which of the pictures the banner takes is left open; it only has to be one of those in
    // memory.
    EXPECT_NE(std::find(pictures.begin(), pictures.end(), banner->BackGround->sprite), pictures.end());
    LinkOpener::setAllowedHosts({"store.test"});  // the test server's store, as the settings would list it
    banner->OpenLink();
    EXPECT_THAT(Device::openedUrls(), ::testing::ElementsAre("https://store.test/tanks"));

    // The banner can be closed from its own side, here, or through the manager, below. Both have
    // to leave the manager able to show again; a state stuck on displaying would turn the next
    // ShowPromo away.
    banner->HideCrossPromo();
    engine_->tick(kFrame);
    EXPECT_EQ(bannerCount(), 0);
    EXPECT_EQ(manager._promoStates, PromoStates::NotDisplaying);
    manager.ShowPromo();
    engine_->tick(kFrame);
    EXPECT_EQ(bannerCount(), 1);
    manager.HidePromo();
    engine_->tick(kFrame);
    EXPECT_EQ(bannerCount(), 0);
}

TEST_F(CrossPromotionTest, OfflineStartReadsTheCacheAndSkipsADamagedFile) {
    CrossPromotionManager* manager = &startManager("/promo.json");
    ASSERT_TRUE(tickUntil([&] { return manager->isCrossPromoLoaded; }));
    // Ready and finished loading are separate flags, so both are waited for before the cache is
    // touched.
    ASSERT_TRUE(tickUntil([&] { return !manager->isLoading(); }));
    ASSERT_EQ(GDK_Settings::ReturnPromoImagesCount(), 2);

    // A later scene of the same run, with the server gone and picture 1's cache damaged.
    ASSERT_TRUE(FileSystem::writeAtomic(CrossPromotionManager::CacheFile(1), "\x89PNG\r\n\x1a\n not really"));
    {
        LogCapture log;
        manager = &startManager("/offline.json");
        // True with no tick in between: the ready status is kept in GDK_Settings and outlives the
        // scene that earned it.
        EXPECT_TRUE(manager->isCrossPromoLoaded);
        ASSERT_TRUE(tickUntil([&] { return !manager->isLoading(); }));
        EXPECT_EQ(GDK_Settings::ReturnPromoImagesCount(), 1);
        const std::string prefix = "CrossPromotion: " + CrossPromotionManager::CacheFile(1) + ": ";
        std::size_t skipped = 0;
        for (const auto& t : log.texts()) {
            // A rfind from position 0 is a starts-with test. The line must also end in the nine
            // characters "; skipped", and the size check keeps size() - 9 from wrapping below
            // zero. The reason in between is left open.
            skipped +=
                t.rfind(prefix, 0) == 0 && t.size() > 9 && t.compare(t.size() - 9, 9, "; skipped") == 0;
        }
        EXPECT_EQ(skipped, 1u) << ::testing::PrintToString(log.texts());
        manager->ShowPromo();
        engine_->tick(kFrame);
        EXPECT_EQ(bannerCount(), 1);
    }
    // The next good download replaces the damaged file.
    manager = &startManager("/promo.json");
    ASSERT_TRUE(tickUntil([&] { return manager->isCrossPromoLoaded && !manager->isLoading(); }));
    // Red 120 is b.png, so slot 1 holds the downloaded picture again.
    EXPECT_EQ(cachedRed(1), 120);

    // A new run whose kit settings start ready: the cache of picture 0 is read.
    restart();
    // Must come before the manager starts. Both cache files are good by now, yet the count below
    // is 1, because a new run reads slot 0 only.
    GDK_Settings::SetPromoReadyStatus(true);
    manager = &startManager("/offline.json");
    ASSERT_TRUE(tickUntil([&] { return !manager->isLoading(); }));
    EXPECT_EQ(GDK_Settings::ReturnPromoImagesCount(), 1);
}

TEST_F(CrossPromotionTest, ReadyWithNoPictureShowsNoBanner) {
    // Ready is forced on a fresh folder with no cache, which gives the odd state of a ready
    // promotion without pictures.
    GDK_Settings::SetPromoReadyStatus(true);
    CrossPromotionManager& manager = startManager("/offline.json");
    ASSERT_TRUE(tickUntil([&] { return !manager.isLoading(); }));
    ASSERT_TRUE(manager.isCrossPromoLoaded);
    ASSERT_EQ(GDK_Settings::ReturnPromoImagesCount(), 0);
    LogCapture log;
    manager.ShowPromo();
    engine_->tick(kFrame);
    EXPECT_EQ(bannerCount(), 0);
    // The refused show must not count as displaying, or later calls would be answered as if a
    // banner were up.
    EXPECT_EQ(manager._promoStates, PromoStates::NotDisplaying);
    EXPECT_EQ(
        log.count("<color=green> CrossPromoDebugger: </color>  no promotion picture in memory; no banner"),
        1u);
}

TEST_F(CrossPromotionTest, HostileServersKeepTheLastGoodPromotionAndCache) {
    CrossPromotionManager* manager = &startManager("/promo.json");
    ASSERT_TRUE(tickUntil([&] { return manager->isCrossPromoLoaded && !manager->isLoading(); }));
    // Byte copies of both cache files, compared after every case below, so even a rewrite with
    // another valid picture would be noticed.
    const auto good0 = cached(0), good1 = cached(1);
    ASSERT_TRUE(good0 && good1);

    // 200,000 bytes in all, so the 65,536 byte cap refuses it before its nesting matters. The
    // nesting check has its own test further down.
    std::string deep(100000, '[');
    deep += std::string(100000, ']');
    server.serve("/deep.json", deep, "application/json");
    server.serve("/big.json", std::string(10u << 20, ' '), "application/json");
    server.gzipBomb("/bomb.json", 64u << 20);
    server.stall("/stall.json", 10.0);
    server.redirect("/to-file.json", "file:///etc/passwd");
    // Points at a good file on the same port, so the refusal has to come from the change of scheme
    // and not from what is served there.
    server.redirect("/to-http.json", "http://127.0.0.1:" + std::to_string(server.port()) + "/promo.json");
    server.serve("/broken.json", R"({"gameName":"Tiny Tanks",)", "application/json");
    server.serve("/types.json", R"({"gameName":7,"storeLink":"https://store.test/x","imageUrls":"a.png"})",
                 "application/json");
    server.serve("/http-store.json", promoFile({"/a.png"}, "http://store.test/tanks"), "application/json");
    server.serve("/js-store.json", promoFile({"/a.png"}, "javascript:alert(1)"), "application/json");
    server.serve("/http-picture.json",
                 R"({"gameName":"X","storeLink":"https://store.test/x","imageUrls":["http://127.0.0.1:)" +
                     std::to_string(server.port()) + R"(/a.png"]})",
                 "application/json");
    // Only a header, but it claims 65535 x 65535 pixels, about 17 GB as RGBA. It has to be refused
    // from the header, before memory is set aside for the pixels.
    server.serve("/huge.png", LoopbackHttpsServer::pngHeaderOnly(65535, 65535), "image/png");
    const std::string good = picture(50);
    server.serve("/cut.png", good.substr(0, good.size() / 2), "image/png");
    server.serve("/big.png", std::string(10u << 20, 'x'), "image/png");
    server.gzipBomb("/bomb.png", 64u << 20);
    // Sent as image/png, so the refusal has to rest on the bytes and not on the declared type.
    server.serve("/html.png", "<!doctype html><title>Not found</title>", "image/png");
    // Same order as refusedPictures, because the log lines are matched to that list by index.
    server.serve("/bad-pictures.json",
                 promoFile({"/huge.png", "/cut.png", "/big.png", "/bomb.png", "/html.png"}),
                 "application/json");
    // The one line of each refused picture: its address and why.
    const std::vector<std::pair<std::string, std::string>> refusedPictures = {
        {"/huge.png", "exceeds user limit"},
        {"/cut.png", "cut short"},
        {"/big.png", "larger than 4194304 bytes"},
        {"/bomb.png", "larger than 4194304 bytes"},
        {"/html.png", "not a PNG"}};

    struct Case {
        const char* name;
        const char* path;
        const char* logged;  // part of the one line about the file; empty for pictures, a line each
        bool untrusted = false;
    };
    // The text "rotocol" matches the word with or without a capital. In the first case the file
    // itself is good and only the trust in the certificate is missing.
    const Case cases[] = {
        {"self-signed certificate not trusted", "/promo.json", "certificate", true},
        {"redirect to file://", "/to-file.json", "rotocol"},
        {"redirect to http://", "/to-http.json", "rotocol"},
        {"10 MB body", "/big.json", "larger than 65536 bytes"},
        {"gzip bomb", "/bomb.json", "larger than 65536 bytes"},
        {"stalled server", "/stall.json", "timed out"},
        {"100,000 levels deep", "/deep.json", "larger than 65536 bytes"},
        {"not JSON", "/broken.json", "not valid JSON"},
        {"wrong types", "/types.json", "gameName: expected a text"},
        {"non-https store link", "/http-store.json",
         "storeLink: expected an https link, got \"http://store.test/tanks\""},
        {"script store link", "/js-store.json", "storeLink: expected an https link"},
        {"non-https picture address", "/http-picture.json",
         "imageUrls[0]: expected an https picture address"},
        // Last: the file is good, so the promotion is fetched anew and its pictures all fail.
        {"hostile pictures", "/bad-pictures.json", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Set again for every case, so the missing trust of the first one does not carry over.
        WebRequestSettings::current().caFile = c.untrusted ? std::string() : server.caFile();
        LogCapture log;
        const auto started = std::chrono::steady_clock::now();
        manager = &startManager(c.path);
        ASSERT_TRUE(tickUntil([&] { return !manager->isLoading(); }));
        EXPECT_LT(std::chrono::steady_clock::now() - started, kMostSeconds);
        std::vector<std::string> lines;
        for (const auto& t : log.texts()) {
            if (t.find("CrossPromotion: ") == 0) lines.push_back(t);
        }
        // Tests the first character: a case with no expected text is the pictures case, which logs
        // one line for each picture.
        if (*c.logged) {
            ASSERT_EQ(lines.size(), 1u) << ::testing::PrintToString(log.texts());
            EXPECT_THAT(lines[0], HasSubstr(c.logged));
            EXPECT_EQ(GDK_Settings::ReturnGameName(), "Tiny Tanks");
            EXPECT_EQ(GDK_Settings::ReturnStoreLink(), "https://store.test/tanks");
            EXPECT_EQ(GDK_Settings::ReturnUrlImagesCount(), 2);
            // The pictures in memory are those of the last good promotion (read again from the cache when
            // the file could not be fetched).
            EXPECT_EQ(GDK_Settings::ReturnPromoImagesCount(), 2);
        } else {
            ASSERT_EQ(lines.size(), refusedPictures.size()) << ::testing::PrintToString(lines);
            for (std::size_t i = 0; i < lines.size(); ++i) {
                EXPECT_THAT(lines[i], HasSubstr(server.url(refusedPictures[i].first) + ": "));
                EXPECT_THAT(lines[i], HasSubstr(refusedPictures[i].second));
            }
            // A good file replaces the promotion in memory, so the two old pictures are gone there
            // even though none of the new ones decoded. The files on disk stay as they were, as
            // checked below.
            EXPECT_EQ(GDK_Settings::ReturnPromoImagesCount(), 0);
        }
        EXPECT_EQ(cached(0), good0);
        EXPECT_EQ(cached(1), good1);
        // The last case lists five pictures, so one wrongly accepted in third place would show up
        // here.
        EXPECT_FALSE(FileSystem::exists(CrossPromotionManager::CacheFile(2)));
    }
    WebRequestSettings::current().caFile = server.caFile();
}

// A disk that takes no cache file: the pictures downloaded are still shown, from memory, and one line says
// they could not be kept.
TEST_F(CrossPromotionTest, PicturesTheCacheCannotTakeAreShownFromMemory) {
    LogCapture log;
    // The fault holds while this object lives; the reset below gives the real file operations
    // back.
    auto disk = std::make_unique<FaultyFileOps>(FaultyFileOps::Fault{.error = ENOSPC});
    CrossPromotionManager& manager = startManager("/promo.json");
    // Kept in a variable rather than asserted at once, so the disk works again before anything is
    // checked.
    const bool loaded = tickUntil([&] { return manager.isCrossPromoLoaded && !manager.isLoading(); });
    disk.reset();
    ASSERT_TRUE(loaded);
    EXPECT_EQ(GDK_Settings::ReturnPromoImagesCount(), 2);
    EXPECT_FALSE(FileSystem::exists(CrossPromotionManager::CacheFile(0)));
    std::vector<std::string> lines;
    for (const auto& t : log.texts()) {
        if (t.find("CrossPromotion: ") == 0) lines.push_back(t);
    }
    // Two pictures were downloaded but one line is expected, naming slot 0: the failure is not
    // repeated for the second.
    ASSERT_EQ(lines.size(), 1u) << ::testing::PrintToString(log.texts());
    EXPECT_THAT(lines[0], HasSubstr(CrossPromotionManager::CacheFile(0) + ": the picture cannot be kept ("));
    EXPECT_THAT(lines[0], HasSubstr("No space left on device"));
    EXPECT_THAT(lines[0], HasSubstr("shown from memory"));
}

// The largest picture the promotion takes, 2048 x 2048, is fetched, kept and shown.
TEST_F(CrossPromotionTest, APictureAtTheLimitsIsShown) {
    const PngLimits& limits = CrossPromotionManager::kPictureLimits;
    // Three bytes a pixel: 2048 x 2048 x 3 is 12,582,912 bytes, three times the 4,194,304 a
    // download may have, so the picture only fits once compressed.
    std::vector<std::uint8_t> pixels(std::size_t(limits.maxPixels) * 3);
    // A pattern that varies but still compresses. It climbs slightly faster than the index (i =
    // 128 gives 131) and repeats every 32,768 bytes. Noise here could push the file over the byte
    // limit asserted below.
    for (std::size_t i = 0; i < pixels.size(); ++i) pixels[i] = std::uint8_t((i * 131) >> 7);
    auto png = PngWriter::encode(2048, 2048, 3, pixels);
    ASSERT_TRUE(png && png->size() <= CrossPromotionManager::kMaxPictureBytes) << (png ? png->size() : 0);
    server.serve("/large.png", std::string(png->begin(), png->end()), "image/png");
    server.serve("/large.json", promoFile({"/large.png"}), "application/json");
    CrossPromotionManager& manager = startManager("/large.json");
    ASSERT_TRUE(tickUntil([&] { return manager.isCrossPromoLoaded && !manager.isLoading(); }));
    EXPECT_EQ(GDK_Settings::ReturnPromoImagesCount(), 1);
    auto kept = cached(0);
    ASSERT_TRUE(kept);
    // Decoded under the promotion's own limits, which shows that the kept file would be accepted
    // when read from the cache.
    DecodedPng d = PngDecoder::decode(*kept, limits);
    EXPECT_TRUE(d.ok()) << d.error;
    EXPECT_EQ(d.width, 2048);
}

// Calls the reader directly, with no manager or download, so each fault text comes from the parser
// itself.
TEST_F(CrossPromotionTest, PromotionFileReaderRefusesDeepNestingAndWrongShapes) {
    struct Case {
        const char* name;
        std::string text;
        const char* fault;
    };
    // 30,000 levels fit in the byte cap (100,000 do not, and are refused by their size), so they reach
    // the nesting check.
    const std::string deep = std::string(30000, '[') + std::string(30000, ']');
    const std::string a = server.url("/a.png");
    std::string nine;
    // Nine valid addresses, one more than the limit of eight, so only their number is at fault.
    for (int i = 0; i < 9; ++i) nine += (i ? ",\"" : "\"") + a + "\"";
    // The unclosed list must fail on its depth and not on its missing brackets, which shows that
    // the check stops on the way down. The store link case carries a good picture address, so the
    // link is the only thing to refuse.
    const Case cases[] = {
        {"more pictures than a banner needs", R"({"imageUrls":[)" + nine + "]}",
         "promo: imageUrls: expected at most 8"},
        {"30,000 levels deep", deep, "expected at most 4 levels of nesting, got more"},
        {"30,000 levels deep, never closed", std::string(30000, '['), "expected at most 4 levels of nesting"},
        {"100,000 levels deep", std::string(100000, '[') + std::string(100000, ']'),
         "promo: expected at most 65536 bytes, got 200000 bytes"},
        {"not an object", "[]", "promo: top level: expected a JSON object"},
        {"a list of numbers", R"({"imageUrls":[1]})", "promo: imageUrls[0]: expected a text, got 1"},
        {"no pictures", R"({"imageUrls":[]})", "promo: imageUrls: expected at least one picture address"},
        {"an empty picture address", R"({"imageUrls":[""]})",
         "promo: imageUrls[0]: expected an https picture address"},
        {"store link with a space", R"({"storeLink":"https://a b","imageUrls":[")" + a + R"("]})",
         "promo: storeLink: expected an https link"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string fault;
        EXPECT_FALSE(CrossPromotionManager::ParsePromoFile(c.text, "promo", &fault));
        EXPECT_THAT(fault, HasSubstr(c.fault));
    }
    std::string fault;
    auto good = CrossPromotionManager::ParsePromoFile(R"({"gameName":"G","imageUrls":[")" + a + R"("]})",
                                                      "promo", &fault);
    ASSERT_TRUE(good) << fault;
    EXPECT_EQ(good->gameName, "G");
    // A file may leave the store link out and it reads as empty text; the https rule applies to a
    // link that is given.
    EXPECT_EQ(good->storeLink, "");
}

}  // namespace
