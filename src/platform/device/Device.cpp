/*
 * Keeps what the game asked of the device in one DeviceState per run, which every method reaches
 * through state(). Vibrations are counted and traced, and in a browser build also passed to the
 * page; accepted links are listed and logged.
 */
#include "platform/device/Device.h"

#include "platform/core/RunContext.h"
#include "platform/log/Log.h"
#include "platform/log/Trace.h"
#ifdef __EMSCRIPTEN__
#include "platform/web/BrowserPage.h"
#endif

namespace {

#ifdef __EMSCRIPTEN__
// A phone's short buzz.
constexpr int kBrowserPulseMilliseconds = 60;
#endif

struct DeviceState {
    int vibrations = 0;
    std::vector<std::string> opened;
    std::function<std::string()> modelName;
};

DeviceState& state() {
    return RunContext::current().get<DeviceState>();
}

}  // namespace

void Device::vibrate() {
    // Raised before the trace, so the first pulse reports count 1.
    ++state().vibrations;
    Trace::event("vibration", {{"count", std::int64_t(state().vibrations)}});
#ifdef __EMSCRIPTEN__
    BrowserPage::vibrate(kBrowserPulseMilliseconds);
#endif
}

int Device::vibrationCount() {
    return state().vibrations;
}

std::string Device::modelName() {
    // A copy: the source may set another while it runs.
    auto source = state().modelName;
    return source ? source() : "Desktop";
}

void Device::setModelNameSource(std::function<std::string()> source) {
    state().modelName = std::move(source);
}

bool Device::openUrl(std::string_view url) {
    bool web = url.rfind("https://", 0) == 0 || url.rfind("http://", 0) == 0;
    if (!web) {
        Log::error("openUrl(): refused \"" + std::string(url) + "\": only http and https links are opened");
        return false;
    }
    state().opened.emplace_back(url);
    Log::info("Opening " + std::string(url));
    return true;
}

// Holds accepted links in call order, repeats included; the reference shows later additions too.
const std::vector<std::string>& Device::openedUrls() {
    return state().opened;
}
