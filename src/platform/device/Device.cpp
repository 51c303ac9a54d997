#include "platform/device/Device.h"

#include "platform/log/Log.h"

namespace {
int vibrations = 0;
std::vector<std::string> opened;
}  // namespace

void Device::vibrate() {
    ++vibrations;
}

int Device::vibrationCount() {
    return vibrations;
}

std::string Device::modelName() {
    return "Desktop";
}

bool Device::openUrl(std::string_view url) {
    bool web = url.rfind("https://", 0) == 0 || url.rfind("http://", 0) == 0;
    if (!web) {
        Log::error("openUrl(): refused \"" + std::string(url) + "\": only http and https links are opened");
        return false;
    }
    opened.emplace_back(url);
    Log::info("Opening " + std::string(url));
    return true;
}

const std::vector<std::string>& Device::openedUrls() {
    return opened;
}

void Device::resetForTests() {
    vibrations = 0;
    opened.clear();
}
