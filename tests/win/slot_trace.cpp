/*
 * Records accesses to guarded pages through pairs of exceptions. Trace copies the pages, publishes
 * itself in `active`, installs the handler, guards the pages and runs the call. The guard fault
 * appends a record and resumes the instruction with the trap flag set; the single step that
 * follows fills in the changed slots and guards the page again. `active` links the two sides,
 * because the handler is passed no pointer to the trace.
 */
#include "slot_trace.h"

#include <algorithm>
#include <cstdlib>
#include <stdexcept>

namespace {

constexpr std::size_t PageBytes = 4096;
constexpr std::size_t PageSlots = PageBytes / sizeof(std::int32_t);
constexpr DWORD TrapFlag = 0x100;

SlotTrace* active = nullptr;

}  // namespace

SlotTrace::SlotTrace(std::size_t arrays)
    : arrays_(arrays),
      pages_(static_cast<std::int32_t*>(
          VirtualAlloc(nullptr, arrays * PageBytes, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE))),
      copy_(arrays * PageSlots) {
    if (pages_ == nullptr) throw std::runtime_error("VirtualAlloc failed");
}

SlotTrace::~SlotTrace() { VirtualFree(pages_, 0, MEM_RELEASE); }

std::int32_t* SlotTrace::Array(std::size_t index) const { return pages_ + index * PageSlots; }

// Windows clears PAGE_GUARD at the first access, so one call catches one access.
void SlotTrace::Guard(std::size_t array) const {
    DWORD previous;
    if (!VirtualProtect(Array(array), PageBytes, PAGE_READWRITE | PAGE_GUARD, &previous)) std::abort();
}

void SlotTrace::Unguard(std::size_t array) const {
    DWORD previous;
    if (!VirtualProtect(Array(array), PageBytes, PAGE_READWRITE, &previous)) std::abort();
}

// Updates the copy as it compares, so the next access is charged only with its own changes. A
// 16-byte store at slot 20 can put 20 to 23 in one record; storing the value already there adds
// nothing.
void SlotTrace::RecordChanges(SlotAccess& access) {
    const std::int32_t* page = Array(access.array);
    std::int32_t* copy = copy_.data() + access.array * PageSlots;
    for (std::size_t slot = 0; slot < PageSlots; ++slot) {
        if (page[slot] == copy[slot]) continue;
        access.changed.push_back(slot);
        copy[slot] = page[slot];
    }
}

std::vector<SlotAccess> SlotTrace::Trace(const std::function<void()>& call) {
    if (active != nullptr) throw std::logic_error("one slot trace at a time");
    // Without a fresh copy, slots set before the trace would be charged to the first access to
    // their page.
    for (std::size_t a = 0; a < arrays_; ++a)
        std::copy(Array(a), Array(a) + PageSlots, copy_.begin() + static_cast<std::ptrdiff_t>(a * PageSlots));
    // The handler allocates: the code it interrupts writes to these pages, never inside the heap.
    accesses_.clear();
    active = this;
    PVOID handler = AddVectoredExceptionHandler(1, OnException);
    for (std::size_t a = 0; a < arrays_; ++a) Guard(a);
    call();
    // Unguarded while the handler is still installed: a later access to a guarded page would find
    // nobody to handle its fault.
    for (std::size_t a = 0; a < arrays_; ++a) Unguard(a);
    RemoveVectoredExceptionHandler(handler);
    active = nullptr;
    return std::move(accesses_);
}

LONG CALLBACK SlotTrace::OnException(EXCEPTION_POINTERS* exception) {
    SlotTrace* const trace = active;
    const EXCEPTION_RECORD& record = *exception->ExceptionRecord;
    if (trace == nullptr) return EXCEPTION_CONTINUE_SEARCH;
    if (record.ExceptionCode == STATUS_GUARD_PAGE_VIOLATION) {
        const auto* address = reinterpret_cast<const std::int32_t*>(record.ExceptionInformation[1]);
        if (address < trace->pages_ || address >= trace->pages_ + trace->arrays_ * PageSlots)
            return EXCEPTION_CONTINUE_SEARCH;
        // Counted in slots: offset 1033 is array 1, slot 9.
        const auto offset = static_cast<std::size_t>(address - trace->pages_);
        SlotAccess access;
        access.array = offset / PageSlots;
        access.slot = offset % PageSlots;
        access.write = record.ExceptionInformation[0] == 1;
        trace->accesses_.push_back(std::move(access));
        // The guard is gone for this access; the trap after it guards the page again.
        trace->stepping_ = true;
        exception->ContextRecord->EFlags |= TrapFlag;
        return EXCEPTION_CONTINUE_EXECUTION;
    }
    // stepping_ tells the step requested by the guard fault from single steps of other origin,
    // which are passed on.
    if (record.ExceptionCode == EXCEPTION_SINGLE_STEP && trace->stepping_) {
        trace->stepping_ = false;
        SlotAccess& access = trace->accesses_.back();
        trace->RecordChanges(access);
        trace->Guard(access.array);
        exception->ContextRecord->EFlags &= ~TrapFlag;
        return EXCEPTION_CONTINUE_EXECUTION;
    }
    return EXCEPTION_CONTINUE_SEARCH;
}
