#pragma once
// AppOptions: the command line of the waymark program, checked where it comes in.

#include <optional>
#include <string>
#include <vector>

struct AppOptions {
    bool headless = false;
    bool help = false;
    bool hasWindowProbe = false;    // --has-window: exit 0 when a window could be opened
    std::optional<double> seconds;  // game seconds to run on the virtual clock, then exit
    std::string dataDir;
    std::string dumpFile;

    // Parses argv; on a bad flag or value returns the one-line message to print.
    static std::optional<std::string> parse(const std::vector<std::string>& args, AppOptions& out);
    static const char* usage();
};
