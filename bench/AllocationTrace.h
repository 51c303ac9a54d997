#pragma once
// AllocationTrace: where the counted allocations come from. With WAYMARK_ALLOC_TRACE=FILE in the
// environment, a benchmark that opens and closes windows around the work it counts gets, at exit, the
// allocations made inside the windows summed by caller: the first frame of the game's own code on each
// call stack, then the stacks themselves, with file and line (from the build's debug information, so a
// RelWithDebInfo build without sanitizers reads best). Off, it costs one test per allocation.
// How: each allocation inside a window takes a slot of a table made once (no allocation while
// recording) and keeps its raw return addresses; naming them waits for the end.

namespace AllocationTrace {

// Whether WAYMARK_ALLOC_TRACE is set (read once).
bool enabled();
// From now on this process's allocations are recorded, every thread's; those of the calling thread
// (the frame's own) are told apart from the others'.
void open();
// Ends the window; `keep` false forgets what it recorded (a frame that turned out not to count).
void close(bool keep);
// Writes the summary to the file; once, at the end of the benchmark.
void write();

// Called by the counting allocator for every allocation.
void record();

}  // namespace AllocationTrace
