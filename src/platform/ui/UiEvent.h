#pragma once
// UiEvent<Args...>: a list of listeners called in the order they were added (button clicks,
// slider changes). A listener may remove itself or others, or add new ones, while the event runs:
// a removed listener that has not run yet does not run, and an added one first runs next time.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

using ListenerId = std::uint64_t;

template <class... Args>
class UiEvent {
public:
    using Listener = std::function<void(Args...)>;

    UiEvent() = default;
    UiEvent(const UiEvent&) = delete;
    UiEvent& operator=(const UiEvent&) = delete;

    ListenerId addListener(Listener listener) {
        ListenerId id = nextId_++;
        if (listener) entries_.push_back(std::make_unique<Entry>(Entry{id, std::move(listener), false}));
        return id;
    }

    // False when no listener has that id (already removed, or never added).
    bool removeListener(ListenerId id) {
        for (auto& e : entries_) {
            if (e->id == id && !e->removed) {
                drop(*e);  // may erase it: nothing may touch `e` after this
                return true;
            }
        }
        return false;
    }

    void removeAllListeners() {
        if (invoking_ == 0) {
            entries_.clear();
            return;
        }
        for (auto& e : entries_) e->removed = true;
        hasRemoved_ = true;
    }

    std::size_t listenerCount() const {
        std::size_t n = 0;
        for (auto& e : entries_) n += e->removed ? 0 : 1;
        return n;
    }

    void invoke(Args... args) {
        ++invoking_;
        // Entries live on the heap, so one added while another runs moves nothing; the count is
        // taken first, so additions wait for the next invoke.
        const std::size_t count = entries_.size();
        for (std::size_t i = 0; i < count; ++i) {
            Entry* e = entries_[i].get();
            if (!e->removed) e->listener(args...);
        }
        if (--invoking_ == 0 && hasRemoved_) {
            std::erase_if(entries_, [](const std::unique_ptr<Entry>& e) { return e->removed; });
            hasRemoved_ = false;
        }
    }

private:
    struct Entry {
        ListenerId id;
        Listener listener;
        bool removed;
    };

    void drop(Entry& e) {
        e.removed = true;
        if (invoking_ > 0) {
            hasRemoved_ = true;  // it may be the one running: free it after the invoke
        } else {
            std::erase_if(entries_, [](const std::unique_ptr<Entry>& x) { return x->removed; });
        }
    }

    std::vector<std::unique_ptr<Entry>> entries_;
    ListenerId nextId_ = 1;
    int invoking_ = 0;
    bool hasRemoved_ = false;
};
