#pragma once
// AdEvent: an SDK event that handlers are attached to, as the ad networks' objects carry them. The game
// attaches handlers on the main thread; the SDK fires them from its own callback thread.
// How: the handlers sit behind a lock; firing takes a share of each and calls them outside the lock, so a
// handler may attach another without a deadlock. Attaching the same code twice calls it twice, as a
// real SDK does.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

template <class... Args>
class AdEvent {
public:
    using Handler = std::function<void(Args...)>;

    // Returns what remove() takes.
    std::uint64_t add(Handler handler) {
        std::lock_guard lock(mutex_);
        handlers_.push_back(std::make_shared<const Handler>(std::move(handler)));
        ids_.push_back(++lastId_);
        return lastId_;
    }
    // Detaches a handler; calls already on their way still happen.
    void remove(std::uint64_t id) {
        std::lock_guard lock(mutex_);
        for (std::size_t i = 0; i < ids_.size(); ++i) {
            if (ids_[i] != id) continue;
            ids_.erase(ids_.begin() + static_cast<std::ptrdiff_t>(i));
            handlers_.erase(handlers_.begin() + static_cast<std::ptrdiff_t>(i));
            return;
        }
    }
    void clear() {
        std::lock_guard lock(mutex_);
        handlers_.clear();
        ids_.clear();
    }
    std::size_t size() const {
        std::lock_guard lock(mutex_);
        return handlers_.size();
    }

    // Hands each handler attached now to `take`, under the lock, for the SDK to call later on its callback
    // thread: `take` keeps it and calls nothing itself.
    template <class Take>
    void eachHandler(Take&& take) const {
        std::lock_guard lock(mutex_);
        for (const auto& handler : handlers_) take(handler);
    }

private:
    mutable std::mutex mutex_;
    std::vector<std::shared_ptr<const Handler>> handlers_;
    std::vector<std::uint64_t> ids_;  // beside handlers_
    std::uint64_t lastId_ = 0;
};
