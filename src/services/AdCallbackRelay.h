#pragma once
// AdCallbackRelay: the way from the ad networks' callback threads to the ad service. A handler that the
// service attaches to an SDK object holds the relay weakly and, whatever thread calls it, only posts
// its work to the main thread; there the work runs if the service that attached it still lives, and is
// dropped otherwise. So no callback touches game state off the main thread, and a service destroyed
// with callbacks in flight loses them safely.

#include <cstdint>
#include <functional>
#include <memory>

class AdmobAds;

class AdCallbackRelay {
public:
    explicit AdCallbackRelay(AdmobAds& owner) : owner_(&owner) {}

    // Any thread: runs `work` with the service on the main thread, in posting order, if it still lives.
    static void post(const std::weak_ptr<AdCallbackRelay>& relay, std::function<void(AdmobAds&)> work);
    // Main thread, as the service goes: work still on its way is dropped.
    void detach() { owner_ = nullptr; }

    // Callbacks of this run that reached a live service, and those dropped because it was gone.
    struct Counts {
        std::uint64_t delivered = 0;
        std::uint64_t dropped = 0;
    };
    static const Counts& counts();

private:
    AdmobAds* owner_;  // main thread only
};
