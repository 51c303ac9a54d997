#pragma once
// Object: the base of everything that lives in a scene (game objects and components): an id in
// creation order and the life token that Ref<T> handles watch. Objects and their life tokens come
// from the block pool: a level load makes and ends thousands of each, and the next load reuses them.

#include <cstddef>
#include <cstdint>
#include <memory>

struct ObjectLife {
    bool alive = true;
};

class Object {
public:
    Object();
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    static void* operator new(std::size_t size);
    static void operator delete(void* object, std::size_t size) noexcept;

    // Unique and rising in creation order: the order in which players see callbacks.
    std::uint64_t instanceId() const { return id_; }
    // True once destruction has begun; the object may still be in memory until the end of the frame.
    bool isDestroyed() const { return destroyed_; }

    const std::shared_ptr<ObjectLife>& life();

protected:
    void markDestroyed();

private:
    std::uint64_t id_;
    bool destroyed_ = false;
    std::shared_ptr<ObjectLife> life_;  // made on the first Ref, so unreferenced objects cost nothing
};
