#include "platform/device/LinkOpener.h"

#include <string>

#include "platform/core/RunContext.h"
#include "platform/device/Device.h"
#include "platform/log/Log.h"

namespace {

struct RunLinkOpener {
    LinkOpener::Backend backend;
};

bool isHttpsLink(std::string_view url) {
    if (url.rfind("https://", 0) != 0 || url.size() == 8) return false;
    for (unsigned char c : url) {
        if (c <= ' ' || c == 0x7f) return false;
    }
    return true;
}

}  // namespace

bool LinkOpener::open(std::string_view url) {
    if (!isHttpsLink(url)) {
        Log::error("LinkOpener: refused \"" + std::string(url) + "\": only https links are opened");
        return false;
    }
    auto& backend = RunContext::current().get<RunLinkOpener>().backend;
    return backend ? backend(url) : Device::openUrl(url);
}

void LinkOpener::setBackend(Backend backend) {
    RunContext::current().get<RunLinkOpener>().backend = std::move(backend);
}
