/*
 * Turns the command line into an options object and refuses flags that do not go together. One
 * pass from left to right fills the object, with strict readers for seconds, whole numbers, level
 * ranges and dates; a second stage then compares the filled fields, so the order of the flags does
 * not matter to it. The first problem found ends the parse with its text, and the caller's object
 * keeps whatever was set up to then, so it should be used only after a result of nullopt. The help
 * text is kept by hand next to the parser.
 */
#include "app/AppOptions.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <functional>
#include <set>
#include <utility>

#include "kit/TextCatalog.h"
#include "platform/core/Toolchain.h"
#include "state/SurvivalRun.h"

namespace {
// The whole text has to be a number: "1.5s" stops before the end and is refused, as is an empty
// text. isfinite turns away inf and nan, and both ends of the range, 0 and 86400, are allowed.
bool parseSeconds(const std::string& text, double& out) {
    const char* begin = text.data();
    const char* end = begin + text.size();
    auto [ptr, ec] = toolchain::from_chars(begin, end, out);
    return ec == std::errc() && ptr == end && std::isfinite(out) && out >= 0.0 && out <= 24.0 * 3600.0;
}
// Both bounds are inclusive. The number is already in out when the range is tested, so after a
// false result out may hold a refused value and must not be used.
bool parseInt(const std::string& text, int lo, int hi, int& out) {
    const char* begin = text.data();
    const char* end = begin + text.size();
    auto [ptr, ec] = toolchain::from_chars(begin, end, out);
    return ec == std::errc() && ptr == end && out >= lo && out <= hi;
}

// "7" or "3-12": level numbers from 1 to 30.
bool parseLevelRange(const std::string& text, int& from, int& to) {
    // Cuts at the first dash: "3-12" gives 3 and 12, and "7" gives 7 for both ends. "-3" and "3-"
    // leave an empty half, "3-5-7" leaves "5-7" as the second half, and parseInt refuses each of
    // these. "12-3" fails the final order test.
    auto dash = text.find('-');
    if (dash == std::string::npos) {
        if (!parseInt(text, 1, 30, from)) return false;
        to = from;
        return true;
    }
    return parseInt(text.substr(0, dash), 1, 30, from) && parseInt(text.substr(dash + 1), 1, 30, to) &&
           from <= to;
}
// "2027-01-03": a calendar day, as YYYYMMDD.
bool parseDate(const std::string& text, std::optional<int>& out) {
    // Fixed length and dash positions make the substr calls below valid and demand leading zeros:
    // "2027-1-3" is refused.
    if (text.size() != 10 || text[4] != '-' || text[7] != '-') return false;
    int year = 0, month = 0, day = 0;
    if (!parseInt(text.substr(0, 4), 2000, 2999, year) || !parseInt(text.substr(5, 2), 1, 12, month) ||
        !parseInt(text.substr(8, 2), 1, 31, day))
        return false;
    // 2027-01-03 becomes 20270103. The separate ranges above would let 2027-02-30 pass, so the
    // date as a whole goes to validDate. out is written only at the end and keeps its old value on
    // failure.
    const int date = year * 10000 + month * 100 + day;
    if (!SurvivalRun::validDate(date)) return false;
    out = date;
    return true;
}
}  // namespace

std::optional<std::string> AppOptions::parse(const std::vector<std::string>& args, AppOptions& out) {
    std::set<std::string, std::less<>> seen;
    // Branches that take a value step i themselves, so the loop goes on with the argument behind
    // that value. The reference a stays good across that step because args does not change.
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Which of two values was meant is anyone's guess: refuse rather than take the last.
        if (a.rfind("--", 0) == 0 && !seen.insert(a).second) return "\"" + a + "\" given twice";
        // A value that is missing must not swallow the next flag: "--data-dir --headless" is a mistake,
        // not a folder named "--headless" (a file of that name can be given as ./--headless).
        auto value = [&](const char* flag) -> std::optional<std::string> {
            // An empty argument counts as missing too. Only a double dash marks the next flag, so
            // "--seconds -3" hands "-3" on and parseSeconds refuses it with the message about the
            // range.
            if (i + 1 >= args.size() || args[i + 1].empty() || args[i + 1].rfind("--", 0) == 0)
                return std::nullopt;
            (void)flag;
            return args[++i];
        };
        if (a == "--headless") {
            out.headless = true;
        } else if (a == "--help" || a == "-h") {
            // Help does not end the parse: a mistake in a later flag is still reported as an
            // error.
            out.help = true;
        } else if (a == "--has-window") {
            out.hasWindowProbe = true;
        } else if (a == "--desktop") {
            out.desktop = true;
        } else if (a == "--data-dir") {
            auto v = value("--data-dir");
            if (!v) return std::string("--data-dir needs a folder");
            out.dataDir = *v;
        } else if (a == "--dump") {
            auto v = value("--dump");
            if (!v) return std::string("--dump needs a file name");
            out.dumpFile = *v;
        } else if (a == "--dump-at") {
            auto v = value("--dump-at");
            if (!v) return std::string("--dump-at needs game seconds like 1.5,3,10");
            std::size_t start = 0;
            // For "1.5,3,10" the pieces are "1.5", "3" and "10". Running while start equals the
            // size is intended: after "1," one empty piece is left over, and parseSeconds refuses
            // it. Without a trailing comma, start ends one past the size and the loop stops.
            while (start <= v->size()) {
                // min turns npos, the result when no comma is left, into the end of the text.
                std::size_t comma = std::min(v->find(',', start), v->size());
                std::string piece = v->substr(start, comma - start);
                double t = 0.0;
                // Times must rise strictly, so "3,3" is refused as well as "3,1". The error shows
                // the whole list, not the piece that failed.
                if (!parseSeconds(piece, t) || (!out.dumpAt.empty() && t <= out.dumpAt.back()))
                    return "--dump-at: expected rising game seconds from 0 to 86400 separated by commas, got "
                           "\"" +
                           *v + "\"";
                out.dumpAt.push_back(t);
                start = comma + 1;
            }
        } else if (a == "--trace") {
            auto v = value("--trace");
            if (!v) return std::string("--trace needs a file name");
            out.traceFile = *v;
        } else if (a == "--seconds") {
            auto v = value("--seconds");
            double s = 0.0;
            if (!v) return std::string("--seconds needs a number of game seconds");
            if (!parseSeconds(*v, s)) {
                return "--seconds: expected game seconds from 0 to 86400, got \"" + *v + "\"";
            }
            out.seconds = s;
        } else if (a == "--screenshot") {
            auto v = value("--screenshot");
            if (!v) return std::string("--screenshot needs a PNG file name");
            out.screenshotFile = *v;
        } else if (a == "--frames") {
            auto v = value("--frames");
            if (!v) return std::string("--frames needs a number of frames");
            // Reads straight into the options; a refused number may be left there, which is why
            // the error returns at once.
            if (!parseInt(*v, 1, 1000000, out.frames))
                return "--frames: expected 1 to 1000000, got \"" + *v + "\"";
        } else if (a == "--stats") {
            out.stats = true;
        } else if (a == "--large-text") {
            out.largeText = true;
        } else if (a == "--reduced-motion") {
            out.reducedMotion = true;
        } else if (a == "--from-launch") {
            out.fromLaunch = true;
        } else if (a == "--script") {
            auto v = value("--script");
            if (!v) return std::string("--script needs a file name");
            out.scriptFile = *v;
        } else if (a == "--record") {
            auto v = value("--record");
            if (!v) return std::string("--record needs a file name");
            out.recordFile = *v;
        } else if (a == "--autoplay") {
            out.autoplay = true;
            // The range is optional, so the next argument is taken only if it does not begin with
            // a dash. "--autoplay --headless" leaves the second flag for the loop and the range at
            // its defaults, while "--autoplay fast" is reported as a bad range.
            if (i + 1 < args.size() && !args[i + 1].empty() && args[i + 1][0] != '-') {
                const std::string& range = args[++i];
                if (!parseLevelRange(range, out.autoplayFrom, out.autoplayTo)) {
                    return "--autoplay: expected a level or a range of levels from 1 to 30 (like 3-12), got "
                           "\"" +
                           range + "\"";
                }
            }
        } else if (a == "--level") {
            auto v = value("--level");
            int n = 0;
            if (!v) return std::string("--level needs a level number");
            if (!parseInt(*v, 1, 30, n))
                return "--level: expected a level number from 1 to 30, got \"" + *v + "\"";
            out.level = n;
        } else if (a == "--ads") {
            auto v = value("--ads");
            if (!v) return std::string("--ads needs \"off\" or settings like fill=0.9,latency=0.3,seed=1");
            // The settings' own error text is passed on unchanged. The raw text is stored next to
            // the parsed settings, and only after they were accepted.
            if (auto error = AdSettings::parse(*v, out.ads)) return error;
            out.adsText = *v;
        } else if (a == "--check-levels") {
            out.checkLevels = true;
            // The folder is optional in the same way as the range of --autoplay. A folder whose
            // name begins with a dash has to be written as "./-name".
            if (i + 1 < args.size() && !args[i + 1].empty() && args[i + 1][0] != '-')
                out.checkFolder = args[++i];
        } else if (a == "--level-file") {
            auto v = value("--level-file");
            if (!v) return std::string("--level-file needs a level file");
            out.levelFile = *v;
        } else if (a == "--generate") {
            // Takes the next argument as it is, even a flag: "--generate --out" reports "--out" as
            // the bad number. With nothing behind it the text is empty, and parseInt refuses that.
            const std::string v = i + 1 < args.size() ? args[++i] : std::string();
            int n = 0;
            if (!parseInt(v, 1, kMostGenerated, n))
                return "--generate: expected a number of levels from 1 to " + std::to_string(kMostGenerated) +
                       ", got \"" + v + "\"";
            out.generate = n;
        } else if (a == "--seed") {
            // Read whole, not through value(): "-3" must reach the check rather than pass for a flag.
            const std::string v = i + 1 < args.size() ? args[++i] : std::string();
            std::uint64_t seed = 0;
            // An unsigned target makes from_chars refuse a minus sign, and a number above 64 bits
            // comes back as an error instead of wrapping round. The end test catches "5x", where
            // reading stops after the 5.
            auto [ptr, ec] = std::from_chars(v.data(), v.data() + v.size(), seed);
            if (v.empty() || ec != std::errc() || ptr != v.data() + v.size())
                return "--seed: expected a whole number from 0 to 18446744073709551615, got \"" + v + "\"";
            out.seed = seed;
        } else if (a == "--difficulty") {
            // Also read without value(), so that a missing number and a wrong one get the same
            // message with the allowed range.
            const std::string v = i + 1 < args.size() ? args[++i] : std::string();
            int d = 0;
            if (!parseInt(v, 1, 10, d))
                return "--difficulty: expected a whole number from 1 to 10, got \"" + v + "\"";
            out.difficulty = d;
        } else if (a == "--out") {
            auto v = value("--out");
            if (!v) return std::string("--out needs a folder");
            out.outDir = *v;
        } else if (a == "--promo") {
            auto v = value("--promo");
            if (!v) return std::string("--promo needs the address of a promotion file");
            if (v->rfind("https://", 0) != 0 || v->size() == 8)
                return "--promo: expected an https address, got \"" + *v + "\"";
            out.promoUrl = *v;
        } else if (a == "--promo-ca") {
            auto v = value("--promo-ca");
            if (!v) return std::string("--promo-ca needs a certificate file");
            out.promoCaFile = *v;
        } else if (a == "--scene") {
            auto v = value("--scene");
            if (!v) return std::string("--scene needs a scene name (like LevelSelection)");
            // Any name is accepted at this point; the parser does not compare it with the scenes
            // named in the usage text.
            out.scene = *v;
        } else if (a == "--date") {
            auto v = value("--date");
            if (!v) return std::string("--date needs a day like 2027-01-03");
            if (!parseDate(*v, out.date))
                return "--date: expected a day from 2000-01-01 to 2999-12-31 like 2027-01-03, got \"" + *v +
                       "\"";
        } else if (a == "--lang") {
            auto v = value("--lang");
            // A missing code and an unknown one share one message. The short-circuit keeps known()
            // from reading an absent value, and value_or shows it as empty quotes.
            if (!v || !TextCatalog::known(*v)) {
                std::string codes;
                // Every language adds its own ", " because the pseudo language always closes the
                // list. The message follows the table when a language is added, but the list in
                // usage() does not.
                for (const auto& l : TextCatalog::kLanguages) codes += std::string(l.code) + ", ";
                return "--lang: expected one of " + codes + std::string(TextCatalog::kPseudo) + ", got \"" +
                       v.value_or("") + "\"";
            }
            out.language = *v;
        } else if (a == "--locale") {
            auto v = value("--locale");
            if (!v) return std::string("--locale needs the system's languages (like de-DE,en)");
            out.locales = *v;
        } else if (a == "--open") {
            auto v = value("--open");
            if (!v || (*v != "promo" && *v != "store"))
                return "--open: expected \"promo\" or \"store\", got \"" + v.value_or("") + "\"";
            out.openScreen = *v;
        } else {
            // Stray words end up here too, as no branch takes a plain argument that does not
            // belong to a flag.
            return "unknown flag \"" + a + "\" (see --help)";
        }
    }
    // Flags that the chosen mode would silently ignore.
    if (out.headless && !out.screenshotFile.empty())
        return std::string("--screenshot needs a window; it cannot be used with --headless");
    if (out.autoplay && !out.scene.empty())
        return std::string("--autoplay plays the levels in the play scene; it cannot be used with --scene");
    if (out.fromLaunch && !out.scene.empty())
        return std::string("--from-launch opens the splash screen; it cannot be used with --scene");
    // With both modes given, the message names --autoplay only.
    if (out.fromLaunch && (out.autoplay || out.checkLevels))
        return std::string("--from-launch cannot be used with ") +
               (out.autoplay ? "--autoplay" : "--check-levels");
    if (!out.recordFile.empty()) {
        // Each pair holds a flag's name and whether it was given. The message names the first hit
        // in the order of this list, not in the order of the command line. A new flag that
        // supplies input or ends the window's play has to be added here to be refused.
        for (auto [flag, given] :
             {std::pair{"--headless", out.headless}, std::pair{"--script", !out.scriptFile.empty()},
              std::pair{"--autoplay", out.autoplay}, std::pair{"--screenshot", !out.screenshotFile.empty()},
              std::pair{"--check-levels", out.checkLevels}, std::pair{"--from-launch", out.fromLaunch}}) {
            if (given)
                return std::string(
                           "--record writes what a player does in the window; it cannot be used with ") +
                       flag;
        }
    }
    // These three mean something only to the generator. If several were given without it, the
    // message names one, in the order --seed, --difficulty, --out.
    if (!out.generate && (out.seed || out.difficulty || !out.outDir.empty()))
        return std::string(out.seed         ? "--seed"
                           : out.difficulty ? "--difficulty"
                                            : "--out") +
               " belongs to --generate N; give --generate too";
    // The generator never guesses a folder, so --out is required before the conflicts are looked
    // at. Flags absent from the list below, such as --headless, pass without a message.
    if (out.generate) {
        if (out.outDir.empty())
            return std::string("--generate needs --out DIR, the folder for the level files");
        for (auto [flag, given] :
             {std::pair{"--check-levels", out.checkLevels}, std::pair{"--autoplay", out.autoplay},
              std::pair{"--script", !out.scriptFile.empty()},
              std::pair{"--level-file", !out.levelFile.empty()},
              std::pair{"--screenshot", !out.screenshotFile.empty()},
              std::pair{"--record", !out.recordFile.empty()}, std::pair{"--level", out.level.has_value()},
              std::pair{"--dump", !out.dumpFile.empty()}, std::pair{"--trace", !out.traceFile.empty()},
              std::pair{"--seconds", out.seconds.has_value()}, std::pair{"--scene", !out.scene.empty()},
              std::pair{"--data-dir", !out.dataDir.empty()}}) {
            if (given)
                return std::string("--generate makes level files and plays none; it cannot be used with ") +
                       flag;
        }
    }
    // Only the form with a folder conflicts. Plain --check-levels leaves checkFolder empty and may
    // be combined with --data-dir, as the usage text describes.
    if (!out.checkFolder.empty() && !out.dataDir.empty())
        return std::string(
            "--check-levels DIR plays each level in a world of its own that keeps nothing; it "
            "cannot be used with --data-dir");
    if (!out.levelFile.empty() && (out.checkLevels || out.autoplay))
        return std::string("--level-file plays one file in normal play; it cannot be used with ") +
               (out.autoplay ? "--autoplay" : "--check-levels");
    // Without a base name there would be nothing to build the timed file names from, so the times
    // alone are refused.
    if (!out.dumpAt.empty() && out.dumpFile.empty())
        return std::string("--dump-at names its files after --dump FILE; give --dump too");
    // The conflicts with --from-launch, --record, --generate and --level-file were settled further
    // up, so this list leaves them out. A flag that steers or observes a single game belongs in
    // it.
    if (out.checkLevels) {
        for (auto [flag, given] :
             {std::pair{"--script", !out.scriptFile.empty()}, std::pair{"--autoplay", out.autoplay},
              std::pair{"--level", out.level.has_value()}, std::pair{"--seconds", out.seconds.has_value()},
              std::pair{"--dump", !out.dumpFile.empty()}, std::pair{"--scene", !out.scene.empty()},
              std::pair{"--trace", !out.traceFile.empty()},
              std::pair{"--screenshot", !out.screenshotFile.empty()}}) {
            if (given)
                return std::string(
                           "--check-levels plays every level's own solution in a game of its own; it "
                           "cannot be used with ") +
                       flag;
        }
    }
    return std::nullopt;
}

const char* AppOptions::usage() {
    // One long literal, joined by the compiler. Limits such as 1 to 30 for levels and 1 to 10 for
    // difficulty are typed here and again in parse(), so a change to one needs the other.
    // --has-window is accepted by parse() but not listed.
    return "usage: waymark [flags]\n"
           "  --headless        run without a window, on the virtual clock\n"
           "  --data-dir DIR    keep the save file and preferences in DIR\n"
           "  --seconds S       run S seconds of game time, then exit (headless default: 10)\n"
           "  --dump FILE       write a JSON snapshot of the game state to FILE at exit\n"
           "  --dump-at T1,T2   also write a snapshot at each of these game times (FILE gains the time)\n"
           "  --trace FILE      write one JSON line per game event to FILE (see docs/harness.md)\n"
           "  --screenshot FILE render (--frames N frames, default 1) and write a PNG, then exit\n"
           "  --frames N        frames to render before the screenshot\n"
           "  --stats           show frame timing (fps, ms per part)\n"
           "  --large-text      draw the texts and their buttons larger, for this run only\n"
           "  --reduced-motion  no confetti, panels fade without shrinking, for this run only\n"
           "  --script FILE     play an input script (see docs/harness.md)\n"
           "  --record FILE     write the window's input (and frame clock) as a script that\n"
           "                    --script FILE --headless replays to the same end\n"
           "  --autoplay [A[-B]] play levels A to B (default all) with their reference solutions, in a\n"
           "                    throw-away data folder unless --data-dir is given: your save is untouched\n"
           "  --level N         start at level N (1 to 30)\n"
           "  --from-launch     open on the splash screen and go to the menu, as a plain launch does, even\n"
           "                    with --script, --level, --dump, --screenshot or --open\n"
           "  --ads SETTINGS    the stand-in ad networks: off, or fill=0.9,latency=0.3,skip=0.1,fail=0.05,\n"
           "                    seed=1,video=5 (any of them; see docs/harness.md)\n"
           "  --check-levels    validate every level file and play its reference solution, in a\n"
           "                    throw-away data folder (with --data-dir DIR, in DIR/check-levels, kept)\n"
           "  --check-levels DIR  the same for every *.json level file in DIR, each proven headless\n"
           "  --level-file FILE play this level file (a generated one, say) in normal play\n"
           "  --generate N      make N levels, each proven winnable, and write them to --out DIR with a\n"
           "                    table; --seed S (default 1), --difficulty D (1 to 10; default each in turn)\n"
           "  --promo URL       fetch the cross promotion from URL (https) instead of the kit setting\n"
           "  --promo-ca FILE   also trust the certificates in FILE for web requests (a test server)\n"
           "  --open promo|store open the promotion banner once it is ready, or the coin store\n"
           "  --scene NAME      open the run on this scene: MainMenu, LevelSelection, PlayerSelection,\n"
           "                    GamePlay (the kit's play scene), Survival (an endless run) or Level1\n"
           "  --date YYYY-MM-DD the day of the daily level (default: today, UTC)\n"
           "  --lang CODE       the language: en, es, pt-BR, fr, de, ru, or xx-pseudo (longer texts for\n"
           "                    tests); by default the settings' choice, else the system's (LC_ALL, LANG)\n"
           "  --locale LIST     the system's languages, most wanted first (de-DE,en), for LC_ALL and LANG\n"
           "  --desktop         started from the desktop menu: when no window can be opened, say so in\n"
           "                    a message box and exit 1 instead of running headless\n"
           "  --help            show this text\n";
}
