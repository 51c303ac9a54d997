#pragma once
// AppOptions: the command line of the waymark program, checked where it comes in.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/ads/AdSettings.h"

struct AppOptions {
    bool headless = false;
    bool help = false;
    bool hasWindowProbe = false;  // --has-window: exit 0 when a window could be opened
    // --desktop: started from the desktop's menu, with no terminal to read: a window that cannot be
    // opened is told in a message box, and the run ends (status 1) rather than going on headless.
    bool desktop = false;
    std::optional<double> seconds;  // game seconds to run on the virtual clock, then exit
    std::string dataDir;
    std::string dumpFile;
    std::vector<double> dumpAt;  // --dump-at T1,T2,...: game seconds of extra snapshots, rising
    std::string traceFile;       // --trace FILE: one JSON line per game event
    // Window and pictures.
    std::string screenshotFile;  // --screenshot FILE: render, write a PNG, exit
    int frames = 1;              // --frames N: frames rendered before the screenshot
    bool stats = false;          // --stats: frame timing overlay
    // For this run, whatever the preferences hold (they are not changed).
    bool largeText = false;      // --large-text
    bool reducedMotion = false;  // --reduced-motion
    // Scripted and automatic play.
    std::string scriptFile;  // --script FILE
    std::string recordFile;  // --record FILE: the window's input written as a script
    bool autoplay = false;   // --autoplay [FROM[-TO]]
    int autoplayFrom = 1;    // level numbers, from 1
    int autoplayTo = 30;
    std::optional<int> level;  // --level N (number from 1)
    bool fromLaunch = false;   // --from-launch: splash, loading, menu first, whatever else is given
    bool checkLevels = false;  // --check-levels [DIR]
    std::string checkFolder;   // its DIR: every level file in that folder, proven headless
    std::string levelFile;     // --level-file FILE: this level in normal play
    // --generate N: N levels made and proven, written to --out DIR with a table.
    std::optional<int> generate;
    std::optional<std::uint64_t> seed;  // --seed S: the first level's seed (default 1)
    std::optional<int> difficulty;      // --difficulty D, 1 to 10 (default: each in turn)
    std::string outDir;                 // --out DIR
    static constexpr int kMostGenerated = 100000;
    AdSettings ads;       // --ads: how the stand-in ad networks behave
    std::string adsText;  // --ads as given, for a recording to carry
    // Outside services.
    std::string promoUrl;     // --promo URL: the promotion file to fetch (https)
    std::string promoCaFile;  // --promo-ca FILE: also trust these certificates (a test server's)
    std::string openScreen;   // --open promo|store: open the banner (once ready) or the store
    std::string scene;        // --scene NAME: the scene the run opens on, instead of the first
    std::optional<int> date;  // --date YYYY-MM-DD: the day of the daily level, as YYYYMMDD
    // The player's language.
    std::string language;                // --lang CODE: over the player's choice and the system's
    std::optional<std::string> locales;  // --locale LIST: the system's languages instead of LC_ALL and LANG

    // Parses argv; on a bad flag or value returns the one-line message to print.
    static std::optional<std::string> parse(const std::vector<std::string>& args, AppOptions& out);
    static const char* usage();
    // A plain launch, or one asked for: the run opens on the splash screen and shows the menu;
    // otherwise it goes straight into play at the level's start, as the harness and tools need.
    bool launchRoad() const {
        return fromLaunch ||
               (!level && levelFile.empty() && !autoplay && scriptFile.empty() && screenshotFile.empty() &&
                openScreen.empty() && dumpFile.empty() && scene.empty() && recordFile.empty());
    }
};
