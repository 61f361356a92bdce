#include "unwinding_call.h"

#include <windows.h>

extern "C" {
int UnwindingCallFrame(void (*entry)());
void UnwindingCallLanding();
EXCEPTION_DISPOSITION UnwindingCallHandler(EXCEPTION_RECORD* record, void* frame, CONTEXT*, DISPATCHER_CONTEXT* dispatcher);
}

namespace {
DWORD caughtCode = 0;
}

extern "C" EXCEPTION_DISPOSITION UnwindingCallHandler(EXCEPTION_RECORD* record, void* frame, CONTEXT*,
                                                      DISPATCHER_CONTEXT* dispatcher) {
    if (record->ExceptionFlags & (EXCEPTION_UNWINDING | EXCEPTION_EXIT_UNWIND)) return ExceptionContinueSearch;
    // GCC's own C++ exceptions belong to catch blocks inside the plug-in.
    if (record->ExceptionCode == 0x20474343 || record->ExceptionCode == 0x21474343) return ExceptionContinueSearch;
    caughtCode = record->ExceptionCode;
    RtlUnwindEx(frame, reinterpret_cast<void*>(&UnwindingCallLanding), record, reinterpret_cast<void*>(1),
                dispatcher->ContextRecord, dispatcher->HistoryTable);
    return ExceptionContinueSearch;  // not reached: the unwind ends at the landing
}

// The caller's frame, with UnwindingCallHandler as its exception handler. It returns 0 when the
// entry point returns, and 1 from the landing where the unwind puts it back.
asm(R"(
    .text
    .globl UnwindingCallFrame
    .def UnwindingCallFrame; .scl 2; .type 32; .endef
    .seh_proc UnwindingCallFrame
UnwindingCallFrame:
    push %rbp
    .seh_pushreg %rbp
    sub $48, %rsp
    .seh_stackalloc 48
    .seh_endprologue
    .seh_handler UnwindingCallHandler, @except
    call *%rcx
    xor %eax, %eax
    add $48, %rsp
    pop %rbp
    ret
    .globl UnwindingCallLanding
UnwindingCallLanding:
    mov $1, %eax
    add $48, %rsp
    pop %rbp
    ret
    .seh_endproc
)");

bool CallUnwinding(void (*entry)(), std::uint32_t& code) {
    caughtCode = 0;
    const bool unwound = UnwindingCallFrame(entry) != 0;
    code = caughtCode;
    return unwound;
}
