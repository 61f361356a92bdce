#include "entry_guard.h"

#include <windows.h>

#include "module_file.h"

namespace {

// The entry point that the host called and that has not returned.
struct RunningEntry {
    std::uintptr_t frame = 0;  // 0: none
    DWORD thread = 0;
    bool dispose = false;
};

RunningEntry running;

// Walks this thread's stack from here towards its base, up to the frame that holds `address`,
// and tells whether that frame runs code of this library. It does while an entry point of ours
// that recorded the address is still running there: whatever runs below it was called by it.
bool OwnCodeHolds(std::uintptr_t address) {
    CONTEXT context;
    RtlCaptureContext(&context);
    ULONG_PTR stackLow = 0;
    ULONG_PTR stackHigh = 0;
    GetCurrentThreadStackLimits(&stackLow, &stackHigh);
    const DWORD64 ownImage = reinterpret_cast<DWORD64>(OwnModule());
    while (context.Rip != 0 && context.Rsp >= stackLow && context.Rsp < stackHigh) {
        DWORD64 image = 0;
        RUNTIME_FUNCTION* function = RtlLookupFunctionEntry(context.Rip, &image, nullptr);
        // Only the top frame may be a leaf without unwind data, and that one is ours: code
        // further up without it cannot be walked through.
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

EntryCall BeginEntry(std::uintptr_t frame, bool dispose) {
    const DWORD thread = GetCurrentThreadId();
    // A call back runs deeper on the same thread, below the running entry point's live frame.
    // The frame test spares the stack walk for every call that cannot be one.
    if (running.frame != 0 && running.thread == thread && frame < running.frame && OwnCodeHolds(running.frame)) {
        return dispose && running.dispose ? EntryCall::DisposeWithinDispose : EntryCall::BackFromModule;
    }
    // A call from the host. A running entry point still recorded was abandoned by a structured
    // exception that the host caught without unwinding our frames: it is over.
    running = RunningEntry{frame, thread, dispose};
    return EntryCall::FromHost;
}

void EndEntry() { running = RunningEntry{}; }

std::string CallBackErrorText(const char* entry) {
    return std::string(entry) +
           " was called back from a detail module while Meridash was calling the modules of detailmodulesx64.txt";
}
