#include "entry_guard.h"

#include <windows.h>

#include "module_file.h"

namespace {

// The entry point that the host called and that has not returned.
struct RunningEntry {
    std::uintptr_t frame = 0;  // 0: none
    DWORD thread = 0;
    EntryKind kind = EntryKind::Ordinary;
};

RunningEntry running;

// The top of this thread's stack, from its information block: no import. GCC takes the header's
// read relative to the gs segment for an access near address 0, and warns; it is none.
DWORD64 StackBase() {
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Warray-bounds"
    const auto* block = reinterpret_cast<const NT_TIB*>(NtCurrentTeb());
#pragma GCC diagnostic pop
    return reinterpret_cast<DWORD64>(block->StackBase);
}

// Walks this thread's stack from here towards its base, up to the frame that holds `address`,
// and tells whether that frame runs code of this library. It does while an entry point of ours
// that recorded the address is still running there: whatever runs below it was called by it.
bool OwnCodeHolds(std::uintptr_t address) {
    CONTEXT context;
    RtlCaptureContext(&context);
    // The walk starts at this frame and raises Rsp at every step, so no lower bound can stop it:
    // the stack's base is the one bound it needs. (The information block's StackLimit is only the
    // committed end, which moves as the stack grows; it is below this frame anyway.)
    const DWORD64 stackBase = StackBase();
    const DWORD64 ownImage = reinterpret_cast<DWORD64>(OwnModule());
    // Invariant at the loop's head: `context` is a frame of this thread with Rsp at or below
    // `address` and below the stack's base; each step unwinds one frame and strictly raises Rsp.
    while (context.Rip != 0 && context.Rsp < stackBase) {
        DWORD64 image = 0;
        RUNTIME_FUNCTION* function = RtlLookupFunctionEntry(context.Rip, &image, nullptr);
        // A frame without unwind data cannot be walked through, so the call counts as one from
        // the host. Only a leaf has none, and the walk starts in this function, which has it.
        if (function == nullptr) return false;
        const DWORD64 frameLow = context.Rsp;
        void* handlerData = nullptr;
        DWORD64 establisherFrame = 0;
        RtlVirtualUnwind(UNW_FLAG_NHANDLER, image, context.Rip, function, &context, &handlerData,
                         &establisherFrame, nullptr);
        if (context.Rsp <= frameLow || address < frameLow) return false;
        if (address < context.Rsp) return image == ownImage;  // the frame spans frameLow..Rsp
    }
    return false;
}

}  // namespace

EntryCall BeginEntry(std::uintptr_t frame, EntryKind kind) {
    const DWORD thread = GetCurrentThreadId();
    // A call back runs deeper on the same thread, below the running entry point's live frame.
    // The frame test spares the stack walk for every call that cannot be one.
    if (running.frame != 0 && running.thread == thread && frame < running.frame && OwnCodeHolds(running.frame)) {
        const bool disposeWithinDispose = kind == EntryKind::Dispose && running.kind == EntryKind::Dispose;
        return disposeWithinDispose ? EntryCall::DisposeWithinDispose : EntryCall::BackFromModule;
    }
    // A call from the host. A running entry point still recorded was abandoned by a structured
    // exception that the host caught without unwinding our frames: it is over.
    running = RunningEntry{frame, thread, kind};
    return EntryCall::FromHost;
}

void EndEntry() { running = RunningEntry{}; }

std::string CallBackErrorText(const char* entry) {
    return std::string(entry) +
           " was called back from a detail module while Meridash was calling the modules of detailmodulesx64.txt";
}
