#pragma once
// Counts every heap allocation the program makes, by replacing the global operator new. Include it in
// exactly one source file of a benchmark program; read heapAllocations() around the code measured.

#include <atomic>
#include <cstdlib>
#include <new>

inline std::atomic<long>& heapAllocationCounter() {
    static std::atomic<long> count{0};
    return count;
}

inline long heapAllocations() {
    return heapAllocationCounter().load(std::memory_order_relaxed);
}

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t size) {
    heapAllocationCounter().fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
#pragma GCC diagnostic pop
