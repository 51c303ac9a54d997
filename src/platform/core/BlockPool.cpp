#include "platform/core/BlockPool.h"

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <mutex>
#include <new>
#include <thread>

namespace {

// Every block carries a header: a mark that it is ours, its size class, and the free-list link
// while it is free. 16 bytes keep the block as aligned as malloc's.
struct Header {
    std::uint32_t mark;
    std::int32_t sizeClass;   // -1: larger than the largest class, straight from the heap
    alignas(8) Header* next;  // 8 bytes wide on 4-byte-pointer targets too
};
static_assert(sizeof(Header) == 16);
constexpr std::uint32_t kMark = 0x57A7B10Cu;
constexpr int kClasses = 9;  // 16, 32, ..., 4096 bytes
constexpr std::size_t kSmallest = 16;

// The users run on the main thread; the lock keeps a block freed elsewhere safe. It is held for a
// pointer swap or two, so a spin costs less than a mutex (whose lock and unlock were 2 % of the
// instructions of a whole headless autoplay).
class SpinLock {
public:
    void lock() {
        while (held_.test_and_set(std::memory_order_acquire)) std::this_thread::yield();
    }
    void unlock() { held_.clear(std::memory_order_release); }

private:
    std::atomic_flag held_ = ATOMIC_FLAG_INIT;
};

SpinLock poolLock;
Header* freeLists[kClasses] = {};

// The sized blocks: a free list for each 16-byte step, and the slab being cut.
constexpr std::size_t kSizedStep = 16;
constexpr std::size_t kSizedClasses = BlockPool::kSizedLargest / kSizedStep;
constexpr std::size_t kSlabBytes = 64 * 1024;
struct FreeBlock {
    FreeBlock* next;
};
FreeBlock* sizedLists[kSizedClasses] = {};
char* slabNext = nullptr;
char* slabEnd = nullptr;

std::size_t sizedClassOf(std::size_t size) {
    return size == 0 ? 0 : (size - 1) / kSizedStep;
}

int sizeClassOf(std::size_t size) {
    std::size_t capacity = kSmallest;
    for (int k = 0; k < kClasses; ++k, capacity <<= 1) {
        if (size <= capacity) return k;
    }
    return -1;
}

}  // namespace

void* BlockPool::allocate(std::size_t size) {
    const int k = sizeClassOf(size);
    if (k >= 0) {
        std::lock_guard<SpinLock> lock(poolLock);
        if (Header* h = freeLists[k]) {
            freeLists[k] = h->next;
            return h + 1;
        }
    }
    const std::size_t bytes = k >= 0 ? kSmallest << k : size;
    auto* h = static_cast<Header*>(std::malloc(sizeof(Header) + bytes));
    if (!h) return nullptr;
    h->mark = kMark;
    h->sizeClass = k;
    h->next = nullptr;
    return h + 1;
}

void BlockPool::release(void* block) {
    if (!block) return;
    Header* h = static_cast<Header*>(block) - 1;
    if (h->mark != kMark || h->sizeClass < 0) {
        std::free(h->mark == kMark ? static_cast<void*>(h) : block);
        return;
    }
    std::lock_guard<SpinLock> lock(poolLock);
    h->next = freeLists[h->sizeClass];
    freeLists[h->sizeClass] = h;
}

void* BlockPool::allocateObject(std::size_t size) {
    if (!kPooled) return ::operator new(size);
    if (void* block = allocate(size)) return block;
    throw std::bad_alloc();
}

void BlockPool::releaseObject(void* block) noexcept {
    if (kPooled) {
        release(block);
    } else {
        ::operator delete(block);
    }
}

void* BlockPool::allocateSized(std::size_t size) {
    if (!kPooled || size > kSizedLargest) return ::operator new(size);
    const std::size_t k = sizedClassOf(size);
    const std::size_t bytes = (k + 1) * kSizedStep;
    std::lock_guard<SpinLock> lock(poolLock);
    if (FreeBlock* b = sizedLists[k]) {
        sizedLists[k] = b->next;
        return b;
    }
    if (static_cast<std::size_t>(slabEnd - slabNext) < bytes) {
        // What is left of the old slab (less than one block of this size) stays unused.
        auto* slab = static_cast<char*>(std::malloc(kSlabBytes));
        if (!slab) throw std::bad_alloc();
        slabNext = slab;
        slabEnd = slab + kSlabBytes;
    }
    void* block = slabNext;
    slabNext += bytes;
    return block;
}

void BlockPool::releaseSized(void* block, std::size_t size) noexcept {
    if (!block) return;
    if (!kPooled || size > kSizedLargest) {
        ::operator delete(block);
        return;
    }
    auto* b = static_cast<FreeBlock*>(block);
    std::lock_guard<SpinLock> lock(poolLock);
    b->next = sizedLists[sizedClassOf(size)];
    sizedLists[sizedClassOf(size)] = b;
}
