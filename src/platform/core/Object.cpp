#include "platform/core/Object.h"

#include "platform/core/BlockPool.h"

namespace {
std::uint64_t nextObjectId = 1;

// For the life tokens' shared blocks (the count and the token in one).
template <class T>
struct PoolAllocator {
    using value_type = T;
    PoolAllocator() = default;
    template <class U>
    PoolAllocator(const PoolAllocator<U>&) {}
    T* allocate(std::size_t n) { return static_cast<T*>(BlockPool::allocateSized(n * sizeof(T))); }
    void deallocate(T* p, std::size_t n) noexcept { BlockPool::releaseSized(p, n * sizeof(T)); }
    template <class U>
    bool operator==(const PoolAllocator<U>&) const {
        return true;
    }
};
}  // namespace

void* Object::operator new(std::size_t size) {
    return BlockPool::allocateSized(size);
}

// The size is the object's own class's: the destructor is virtual.
void Object::operator delete(void* object, std::size_t size) noexcept {
    BlockPool::releaseSized(object, size);
}

Object::Object() : id_(nextObjectId++) {}

Object::~Object() {
    markDestroyed();
}

const std::shared_ptr<ObjectLife>& Object::life() {
    if (!life_) {
        life_ = std::allocate_shared<ObjectLife>(PoolAllocator<ObjectLife>());
        life_->alive = !destroyed_;
    }
    return life_;
}

void Object::markDestroyed() {
    destroyed_ = true;
    if (life_) life_->alive = false;
}
