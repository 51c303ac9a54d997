#include "app/AppOptions.h"

#include <charconv>
#include <cmath>

namespace {
bool parseSeconds(const std::string& text, double& out) {
    const char* begin = text.data();
    const char* end = begin + text.size();
    auto [ptr, ec] = std::from_chars(begin, end, out);
    return ec == std::errc() && ptr == end && std::isfinite(out) && out >= 0.0 && out <= 24.0 * 3600.0;
}
}  // namespace

std::optional<std::string> AppOptions::parse(const std::vector<std::string>& args, AppOptions& out) {
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        auto value = [&](const char* flag) -> std::optional<std::string> {
            if (i + 1 >= args.size() || args[i + 1].empty()) return std::nullopt;
            (void)flag;
            return args[++i];
        };
        if (a == "--headless") {
            out.headless = true;
        } else if (a == "--help" || a == "-h") {
            out.help = true;
        } else if (a == "--has-window") {
            out.hasWindowProbe = true;
        } else if (a == "--data-dir") {
            auto v = value("--data-dir");
            if (!v) return std::string("--data-dir needs a folder");
            out.dataDir = *v;
        } else if (a == "--dump") {
            auto v = value("--dump");
            if (!v) return std::string("--dump needs a file name");
            out.dumpFile = *v;
        } else if (a == "--seconds") {
            auto v = value("--seconds");
            double s = 0.0;
            if (!v) return std::string("--seconds needs a number of game seconds");
            if (!parseSeconds(*v, s)) {
                return "--seconds: expected game seconds from 0 to 86400, got \"" + *v + "\"";
            }
            out.seconds = s;
        } else {
            return "unknown flag \"" + a + "\" (see --help)";
        }
    }
    return std::nullopt;
}

const char* AppOptions::usage() {
    return "usage: waymark [flags]\n"
           "  --headless        run without a window, on the virtual clock\n"
           "  --data-dir DIR    keep the save file and preferences in DIR\n"
           "  --seconds S       run S seconds of game time, then exit (headless default: 10)\n"
           "  --dump FILE       write a JSON snapshot of the game state to FILE at exit\n"
           "  --help            show this text\n";
}
