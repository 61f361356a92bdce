// Counts the heap allocations of the test executable that links counting_new.cpp, which
// replaces the global allocation functions.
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
