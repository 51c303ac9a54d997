#pragma once
// Ref<T>: a weak handle to a game object or component. It reads as empty from the moment its
// target is destroyed, so it is safe to keep across frames and scene loads.

#include <memory>
#include <type_traits>

#include "platform/core/Object.h"

template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) { reset(target); }
    Ref(T& target) { reset(&target); }
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& other) {
        reset(other.get());
    }

    Ref& operator=(T* target) {
        reset(target);
        return *this;
    }

    T* get() const { return life_ && life_->alive ? ptr_ : nullptr; }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    bool operator==(const Ref& other) const { return get() == other.get(); }
    bool operator==(const T* other) const { return get() == other; }

    void reset(T* target = nullptr) {
        ptr_ = target;
        if (target && !static_cast<const Object*>(target)->isDestroyed()) {
            life_ = static_cast<Object*>(target)->life();
        } else {
            life_.reset();
            ptr_ = nullptr;
        }
    }

private:
    T* ptr_ = nullptr;
    std::shared_ptr<ObjectLife> life_;
};
