/*
 * Turns the --ads text into settings by working on a copy and writing it back only when the whole
 * text was good, so a bad pair late in the list leaves the caller's settings as they were. The
 * run's own settings live in a slot that RunContext looks up by type.
 */
#include "platform/ads/AdSettings.h"

#include <cmath>

#include "platform/core/RunContext.h"
#include "platform/core/Toolchain.h"

namespace {

struct AdSettingsSlot {
    AdSettings settings;
};

// Takes the number only if it uses up the whole text, is finite and lies within lo..hi, both ends
// included; "0.5x" fails because parsing stops at the x. On failure out keeps its value.
bool number(std::string_view text, double lo, double hi, double& out) {
    double v = 0.0;
    auto [ptr, ec] = toolchain::from_chars(text.data(), text.data() + text.size(), v);
    if (ec != std::errc() || ptr != text.data() + text.size() || !std::isfinite(v) || v < lo || v > hi)
        return false;
    out = v;
    return true;
}

}  // namespace

std::optional<std::string> AdSettings::parse(std::string_view text, AdSettings& out) {
    // Starting from out lets keys that are not named keep their present values.
    AdSettings s = out;
    if (text == "off") {
        s.fill = 0.0;
        out = s;
        return std::nullopt;
    }
    if (text.empty()) return std::string("--ads: expected \"off\" or key=value pairs like fill=0.9,seed=3");
    // "fill=0.9,seed=3" gives the pair "fill=0.9" and leaves "seed=3" for a last round. A trailing
    // comma leaves an empty pair, which is refused as an unknown key. A key given twice takes its
    // last value.
    for (bool more = true; more;) {
        const auto comma = text.find(',');
        more = comma != std::string_view::npos;
        std::string_view pair = text.substr(0, comma);
        text.remove_prefix(more ? comma + 1 : text.size());
        auto eq = pair.find('=');
        std::string_view key = pair.substr(0, eq);
        std::string_view value = eq == std::string_view::npos ? std::string_view{} : pair.substr(eq + 1);
        auto bad = [&](const char* expected) {
            return "--ads: " + std::string(key) + ": expected " + expected + ", got \"" + std::string(value) +
                   "\"";
        };
        if (key == "fill" || key == "skip" || key == "fail") {
            double& field = key == "fill" ? s.fill : key == "skip" ? s.skip : s.fail;
            if (!number(value, 0.0, 1.0, field)) return bad("a share from 0 to 1");
        } else if (key == "latency") {
            if (!number(value, 0.0, 60.0, s.latencySeconds)) return bad("seconds from 0 to 60");
        } else if (key == "video") {
            if (!number(value, 0.1, 600.0, s.videoSeconds)) return bad("seconds from 0.1 to 600");
        } else if (key == "seed") {
            std::uint64_t seed = 0;
            auto [ptr, ec] = toolchain::from_chars(value.data(), value.data() + value.size(), seed);
            if (value.empty() || ec != std::errc() || ptr != value.data() + value.size())
                return bad("a whole number from 0");
            s.seed = seed;
        } else {
            return "--ads: unknown key \"" + std::string(key) + "\" (fill, latency, skip, fail, seed, video)";
        }
    }
    out = s;
    return std::nullopt;
}

AdSettings& AdSettings::current() {
    return RunContext::current().get<AdSettingsSlot>().settings;
}
