// The global allocation functions of this executable, counting as they go. They take their
// memory from malloc, so the sanitizers still watch it.
#include "counting_new.h"

#include <malloc.h>

#include <atomic>
#include <cstdlib>
#include <new>

namespace {

std::atomic<std::size_t> allocations{0};
std::atomic<std::size_t> liveBytes{0};
std::atomic<std::size_t> peakBytes{0};

// Adds the block at the size the allocator gave it, then raises the peak if the new total is
// higher.
void Held(void* p) {
    const std::size_t live = liveBytes += malloc_usable_size(p);
    std::size_t peak = peakBytes.load();
    // A failed exchange reloads peak, so the loop ends once this total is stored or another thread
    // has stored one at least as high.
    while (live > peak && !peakBytes.compare_exchange_weak(peak, live)) {
    }
}

void Release(void* p) {
    if (p == nullptr) return;
    // Measured before the free, while the block still exists; it is the figure Held added, so the
    // total comes back exactly.
    liveBytes -= malloc_usable_size(p);
    std::free(p);
}

// Counts before it allocates, so a failed attempt counts too.
void* Allocate(std::size_t size, std::size_t alignment = 0) {
    ++allocations;
    // malloc may answer null for 0 bytes, which the check below would take for exhausted memory.
    if (size == 0) size = 1;
    // The size is rounded up to a multiple of the alignment for aligned_alloc: 40 bytes at 32
    // become 71 / 32 * 32 = 64.
    void* p = alignment > alignof(std::max_align_t)
                  ? std::aligned_alloc(alignment, (size + alignment - 1) / alignment * alignment)
                  : std::malloc(size);
    if (p == nullptr) throw std::bad_alloc();
    Held(p);
    return p;
}

}  // namespace

std::size_t HeapAllocations() { return allocations.load(); }
std::size_t LiveHeapBytes() { return liveBytes.load(); }
std::size_t PeakHeapBytes() { return peakBytes.load(); }
// Starts from the live figure, not 0, so a run that allocates nothing measures 0 instead of an
// unsigned difference that wraps.
void ResetPeakHeapBytes() { peakBytes = liveBytes.load(); }

void* operator new(std::size_t size) { return Allocate(size); }
void* operator new[](std::size_t size) { return Allocate(size); }
void* operator new(std::size_t size, std::align_val_t a) { return Allocate(size, static_cast<std::size_t>(a)); }
void* operator new[](std::size_t size, std::align_val_t a) { return Allocate(size, static_cast<std::size_t>(a)); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    try {
        return Allocate(size);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}
void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept { return operator new(size, tag); }

// free takes blocks from malloc and aligned_alloc alike, and Release asks the allocator for the
// size, so these forms can ignore size and alignment.
void operator delete(void* p) noexcept { Release(p); }
void operator delete[](void* p) noexcept { Release(p); }
void operator delete(void* p, std::size_t) noexcept { Release(p); }
void operator delete[](void* p, std::size_t) noexcept { Release(p); }
void operator delete(void* p, std::align_val_t) noexcept { Release(p); }
void operator delete[](void* p, std::align_val_t) noexcept { Release(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { Release(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { Release(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { Release(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { Release(p); }
