/*
 * Replaces the C allocation functions and every global operator new and delete for the whole
 * program, counting each request before glibc serves it. The operators reach glibc through
 * allocate(), not through the malloc defined here, so one new adds to newCount alone and the two
 * totals can be summed. Both routes also raise a per-thread count and report to AllocationTrace.
 * In address or thread sanitizer builds the replacements are compiled out and the counters stay at
 * zero.
 */
#include "AllocationCount.h"

#include "AllocationTrace.h"

#include <atomic>
#include <cstddef>
#include <cstdlib>
#include <new>

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define WAYMARK_COUNT_ALLOCATIONS 0
#else
#define WAYMARK_COUNT_ALLOCATIONS 1
#endif

namespace {
std::atomic<long long> newCount{0};
std::atomic<long long> mallocCount{0};
// Needs no atomic, since each thread touches only its own copy. Both the new and the malloc routes
// raise it.
thread_local long long threadCount = 0;
}  // namespace

bool AllocationCount::counted() {
    return WAYMARK_COUNT_ALLOCATIONS != 0;
}
long long AllocationCount::now() {
    // Two separate relaxed loads: while other threads allocate, the sum is not a snapshot of one
    // instant.
    return byNew() + byMalloc();
}
long long AllocationCount::onThisThread() {
    return threadCount;
}
long long AllocationCount::byNew() {
    return newCount.load(std::memory_order_relaxed);
}
long long AllocationCount::byMalloc() {
    return mallocCount.load(std::memory_order_relaxed);
}

#if WAYMARK_COUNT_ALLOCATIONS

// glibc's own entry points, so that the replacements below can count and pass on; their names are
// glibc's, reserved ones by design.
// NOLINTBEGIN(bugprone-reserved-identifier)
extern "C" {
void* __libc_malloc(std::size_t size);
void* __libc_calloc(std::size_t count, std::size_t size);
void* __libc_realloc(void* p, std::size_t size);
void* __libc_memalign(std::size_t alignment, std::size_t size);
void __libc_free(void* p);
// NOLINTEND(bugprone-reserved-identifier)

void* malloc(std::size_t size) {
    // Counted before the call, so a request that glibc refuses is counted as well.
    mallocCount.fetch_add(1, std::memory_order_relaxed);
    ++threadCount;
    // Recording can allocate in turn and come back into this function. Such nested calls are
    // counted, but the trace's per-thread flag ends the recursion.
    AllocationTrace::record();
    return __libc_malloc(size);
}
void* calloc(std::size_t count, std::size_t size) {
    mallocCount.fetch_add(1, std::memory_order_relaxed);
    ++threadCount;
    AllocationTrace::record();
    return __libc_calloc(count, size);
}
void* realloc(void* p, std::size_t size) {
    // Each call counts as one allocation, even when the block is shrunk or resized in place.
    mallocCount.fetch_add(1, std::memory_order_relaxed);
    ++threadCount;
    AllocationTrace::record();
    return __libc_realloc(p, size);
}
// Nothing is subtracted here: the counters hold allocations made, not blocks still live.
void free(void* p) {
    __libc_free(p);
}
}

namespace {
// Plain forms pass alignment 0, which always takes the malloc branch. Where max_align_t is aligned
// to 16, a request for 16 uses malloc and one for 32 uses memalign. Size 0 becomes 1 because
// operator new must give a non-null pointer on success, even for an empty request.
void* allocate(std::size_t size, std::size_t alignment) {
    newCount.fetch_add(1, std::memory_order_relaxed);
    ++threadCount;
    AllocationTrace::record();
    if (size == 0) size = 1;
    return alignment > alignof(std::max_align_t) ? __libc_memalign(alignment, size) : __libc_malloc(size);
}
void* countedOrThrow(std::size_t size, std::size_t alignment) {
    if (void* p = allocate(size, alignment)) return p;
    throw std::bad_alloc();
}
}  // namespace

// Every global form of new goes through the count; every delete hands the block back to glibc.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t size) {
    return countedOrThrow(size, 0);
}
void* operator new[](std::size_t size) {
    return countedOrThrow(size, 0);
}
// The nothrow forms skip countedOrThrow(), so the caller sees the null itself.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    return allocate(size, 0);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    return allocate(size, 0);
}
void* operator new(std::size_t size, std::align_val_t a) {
    return countedOrThrow(size, std::size_t(a));
}
void* operator new[](std::size_t size, std::align_val_t a) {
    return countedOrThrow(size, std::size_t(a));
}
void* operator new(std::size_t size, std::align_val_t a, const std::nothrow_t&) noexcept {
    return allocate(size, std::size_t(a));
}
void* operator new[](std::size_t size, std::align_val_t a, const std::nothrow_t&) noexcept {
    return allocate(size, std::size_t(a));
}
void operator delete(void* p) noexcept {
    __libc_free(p);
}
void operator delete[](void* p) noexcept {
    __libc_free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    __libc_free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    __libc_free(p);
}
void operator delete(void* p, const std::nothrow_t&) noexcept {
    __libc_free(p);
}
void operator delete[](void* p, const std::nothrow_t&) noexcept {
    __libc_free(p);
}
// The alignment can be ignored: glibc's free takes blocks from both malloc and memalign.
void operator delete(void* p, std::align_val_t) noexcept {
    __libc_free(p);
}
void operator delete[](void* p, std::align_val_t) noexcept {
    __libc_free(p);
}
void operator delete(void* p, std::size_t, std::align_val_t) noexcept {
    __libc_free(p);
}
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept {
    __libc_free(p);
}
#pragma GCC diagnostic pop

#endif
