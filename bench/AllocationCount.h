#pragma once
// AllocationCount: how many heap allocations the program has made, to show that a steady-state
// frame makes none. Counts C++ `new` (a replaced global operator new) and C allocations (the
// physics library allocates with malloc). Sanitizer builds keep their own allocator: no count there.

namespace AllocationCount {

// False when the count is off (sanitizer builds); now() then stays 0.
bool counted();
// Every allocation so far, C++ and C together.
long long now();
long long byNew();
long long byMalloc();
// The allocations made by the calling thread so far: what a frame's own thread asked of the heap, without
// the allocations of workers (the save writer) that run beside it.
long long onThisThread();

}  // namespace AllocationCount
