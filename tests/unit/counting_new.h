// Counts the heap allocations of the test executable that links counting_new.cpp, which
// replaces the global allocation functions, and the bytes they hold.
#pragma once

#include <cstddef>

// Every operator new of the process so far, in all its forms.
std::size_t HeapAllocations();

template <class Run>
std::size_t AllocationsDuring(Run&& run) {
    const std::size_t before = HeapAllocations();
    run();
    return HeapAllocations() - before;
}

// Bytes held by live operator new allocations, as the allocator sized them, and their highest
// figure since ResetPeakHeapBytes.
std::size_t LiveHeapBytes();
std::size_t PeakHeapBytes();
void ResetPeakHeapBytes();

// The most heap bytes that run() held at once beyond what was live before it.
template <class Run>
std::size_t PeakHeapBytesDuring(Run&& run) {
    const std::size_t before = LiveHeapBytes();
    ResetPeakHeapBytes();
    run();
    return PeakHeapBytes() - before;
}
