#pragma once
// AdSettings: how the run's stand-in ad networks behave: how often a load gets an ad, how long the
// network takes to answer, how often a viewer closes a video early or the network fails. One flag sets
// them all: --ads fill=0.9,latency=0.3,skip=0.1,fail=0.05,seed=N, or --ads off (nothing ever fills).
// Without the flag the networks are fair: every load fills, nothing fails and every viewer watches to
// the end unless the player closes the ad; give-ups, failures and no fill are asked for with --ads.
// Read when the networks start, so give them before the first ad service is created.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

struct AdSettings {
    double fill = 1.0;            // share of loads that get an ad, 0..1
    double latencySeconds = 0.3;  // from a request (initialise, load) to its answer
    double skip = 0.0;            // share of shows that the simulated viewer closes before the end, 0..1
    double fail = 0.0;            // share of loads and Nimbo shows that end in a network error, 0..1
    std::uint64_t seed = 1;       // the networks' own stream of chance
    double videoSeconds = 5.0;    // how long a shown interstitial or rewarded video runs

    // "off", or comma-separated key=value pairs of the keys above (any subset); on a bad text returns
    // the one-line message naming the key and what was expected.
    static std::optional<std::string> parse(std::string_view text, AdSettings& out);
    // The current run's settings.
    static AdSettings& current();
};
