// Windows only: host arrays of int32 slots whose every access during one call is recorded in
// order, by whatever code makes it. Each array lies on a page of its own that is guarded; an
// access trips the guard, is stepped over with the trap flag set, and then the page is compared
// with its last copy, so one record holds each slot that the access changed, and the page is
// guarded again.
#pragma once

#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

struct SlotAccess {
    std::size_t array = 0;  // which of the traced arrays
    std::size_t slot = 0;   // the slot at the accessed address
    bool write = false;
    std::vector<std::size_t> changed;  // slots whose value the access changed, ascending
};

class SlotTrace {
public:
    // Each array holds 1024 slots.
    explicit SlotTrace(std::size_t arrays);
    ~SlotTrace();
    SlotTrace(const SlotTrace&) = delete;
    SlotTrace& operator=(const SlotTrace&) = delete;

    std::int32_t* Array(std::size_t index) const;

    // Runs call, which must return normally, with the arrays guarded and returns its accesses to
    // them, first to last. One trace at a time in the process.
    std::vector<SlotAccess> Trace(const std::function<void()>& call);

private:
    static LONG CALLBACK OnException(EXCEPTION_POINTERS* exception);
    void Guard(std::size_t array) const;
    void Unguard(std::size_t array) const;
    void RecordChanges(SlotAccess& access);

    std::size_t arrays_;
    std::int32_t* pages_;
    std::vector<std::int32_t> copy_;
    std::vector<SlotAccess> accesses_;
    bool stepping_ = false;
};
