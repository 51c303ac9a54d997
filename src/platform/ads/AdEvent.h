#pragma once
// AdEvent: an SDK event that handlers are attached to, as the ad networks' objects carry them. The game
// attaches handlers on the main thread; the SDK fires them from its own callback thread.
// How: the handlers sit behind a lock; firing copies the list and calls the copy outside the lock, so a
// handler may attach another without a deadlock. Attaching the same code twice calls it twice, as a
// real SDK does.

#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

template <class... Args>
class AdEvent {
public:
    using Handler = std::function<void(Args...)>;

    void add(Handler handler) {
        std::lock_guard lock(mutex_);
        handlers_.push_back(std::make_shared<const Handler>(std::move(handler)));
    }
    void clear() {
        std::lock_guard lock(mutex_);
        handlers_.clear();
    }
    std::size_t size() const {
        std::lock_guard lock(mutex_);
        return handlers_.size();
    }

    // The handlers attached now, for the SDK to call later on its callback thread.
    std::vector<std::shared_ptr<const Handler>> snapshot() const {
        std::lock_guard lock(mutex_);
        return handlers_;
    }

private:
    mutable std::mutex mutex_;
    std::vector<std::shared_ptr<const Handler>> handlers_;
};
