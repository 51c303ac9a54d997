/*
 * Carries ad callbacks over to the main thread and counts, per run, those delivered and dropped.
 */
#include "services/AdCallbackRelay.h"

#include <utility>

#include "platform/core/MainThread.h"
#include "platform/core/RunContext.h"

namespace {

AdCallbackRelay::Counts& runCounts() {
    return RunContext::current().get<AdCallbackRelay::Counts>();
}

}  // namespace

void AdCallbackRelay::post(const std::weak_ptr<AdCallbackRelay>& relay, std::function<void(AdmobAds&)> work) {
    MainThread::post([relay, work = std::move(work)] {
        auto live = relay.lock();
        // Tested when the work runs, not when it is posted: the service may have gone in between.
        if (!live || !live->owner_) {
            ++runCounts().dropped;
            return;
        }
        ++runCounts().delivered;
        work(*live->owner_);
    });
}

const AdCallbackRelay::Counts& AdCallbackRelay::counts() {
    return runCounts();
}
