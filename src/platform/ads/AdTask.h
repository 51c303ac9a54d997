#pragma once
// AdTask: a step or callback of the stand-in networks, called once or more, moved and never copied. Its
// closure lives inside it when it fits (a handler's shared pointer and a few values, as the networks'
// closures hold), so handing one to the next frame or the callback thread asks nothing of the heap; a
// larger closure goes to the heap.

#include <cstddef>
#include <new>
#include <type_traits>
#include <utility>

class AdTask {
public:
    AdTask() = default;
    template <class F, class = std::enable_if_t<!std::is_same_v<std::decay_t<F>, AdTask>>>
    AdTask(F&& f) {  // NOLINT(google-explicit-constructor): takes lambdas as std::function did
        using T = std::decay_t<F>;
        if constexpr (fitsInside<T>()) {
            new (room_) T(std::forward<F>(f));
            ops_ = &kInside<T>;
        } else {
            *reinterpret_cast<T**>(room_) = new T(std::forward<F>(f));
            ops_ = &kOnHeap<T>;
        }
    }
    AdTask(AdTask&& other) noexcept { take(other); }
    AdTask& operator=(AdTask&& other) noexcept {
        if (this != &other) {
            reset();
            take(other);
        }
        return *this;
    }
    AdTask(const AdTask&) = delete;
    AdTask& operator=(const AdTask&) = delete;
    ~AdTask() { reset(); }

    explicit operator bool() const { return ops_ != nullptr; }
    void operator()() { ops_->call(room_); }

private:
    static constexpr std::size_t kRoom = 48;
    struct Ops {
        void (*call)(void*);
        void (*move)(void* from, void* to);  // leaves `from` to be ended
        void (*end)(void*);
    };
    template <class T>
    static constexpr bool fitsInside() {
        return sizeof(T) <= kRoom && alignof(T) <= alignof(std::max_align_t) &&
               std::is_nothrow_move_constructible_v<T>;
    }
    template <class T>
    static constexpr Ops kInside = {
        [](void* p) { (*static_cast<T*>(p))(); },
        [](void* from, void* to) { new (to) T(std::move(*static_cast<T*>(from))); },
        [](void* p) { static_cast<T*>(p)->~T(); },
    };
    template <class T>
    static constexpr Ops kOnHeap = {
        [](void* p) { (**static_cast<T**>(p))(); },
        [](void* from, void* to) {
            *static_cast<T**>(to) = *static_cast<T**>(from);
            *static_cast<T**>(from) = nullptr;
        },
        [](void* p) { delete *static_cast<T**>(p); },
    };

    void take(AdTask& other) noexcept {
        if (!other.ops_) return;
        other.ops_->move(other.room_, room_);
        other.ops_->end(other.room_);
        ops_ = std::exchange(other.ops_, nullptr);
    }
    void reset() noexcept {
        if (ops_) ops_->end(room_);
        ops_ = nullptr;
    }

    alignas(std::max_align_t) unsigned char room_[kRoom];
    const Ops* ops_ = nullptr;
};
