#pragma once
#include <cstddef>

// BlockPool: small blocks kept by size and handed out again, for code that makes and frees the same
// few sizes all the time (the physics library's pair bookkeeping, routines' coroutine frames): once
// the pool has grown to what play needs, those stop reaching the heap. Blocks are 16-byte aligned,
// as malloc's. Sanitizer builds do not pool (`kPooled` is false), so that a block used after it was
// freed is still caught; callers then use the plain heap.

namespace BlockPool {

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
inline constexpr bool kPooled = false;
#else
inline constexpr bool kPooled = true;
#endif

// A block of at least `size` bytes, or nullptr when the heap has no room. Any thread.
void* allocate(std::size_t size);

// Gives back a block from allocate(); nullptr does nothing. Any thread.
void release(void* block);

// For a class's own operator new and delete: a pooled block, or the plain heap where the build does
// not pool; std::bad_alloc when there is no room. Any thread.
void* allocateObject(std::size_t size);
void releaseObject(void* block) noexcept;

// The same for a caller that gives the size back with the block (a class's sized operator delete,
// an allocator): no header, sizes in 16-byte steps up to kSizedLargest, cut one after another from
// slabs so that what is made together lies together. Larger blocks come from the plain heap.
inline constexpr std::size_t kSizedLargest = 1024;
void* allocateSized(std::size_t size);
void releaseSized(void* block, std::size_t size) noexcept;

}  // namespace BlockPool
