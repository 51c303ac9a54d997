// waymark: the game. Without --headless it plays in a window; headless it runs on the virtual clock.

#include <cstdio>
#include <string>
#include <vector>

#include "app/AppOptions.h"
#include "app/GameApp.h"

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    AppOptions options;
    if (auto error = AppOptions::parse(args, options)) {
        std::fprintf(stderr, "waymark: %s\n", error->c_str());
        return 2;
    }
    if (options.help) {
        std::fputs(AppOptions::usage(), stdout);
        return 0;
    }
    // No window front end is built in yet: report that none can be opened.
    if (options.hasWindowProbe) return 1;
    if (!options.headless) std::fprintf(stderr, "waymark: no window front end in this build; running headless\n");
    return GameApp::run(options);
}
