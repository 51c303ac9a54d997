// waymark: the game. Without --headless it plays in a window; headless it runs on the virtual clock.

#include <cstdio>
#include <string>
#include <vector>

#include "app/AppOptions.h"
#include "app/GameApp.h"
#include "app/WindowRunner.h"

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
    if (options.hasWindowProbe) return WindowRunner::canOpen() ? 0 : 1;
    return GameApp::run(options);
}
