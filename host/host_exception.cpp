#include "host_exception.h"

#include "host_boundary.h"

namespace host_exception_detail {

void* jumpBuffer[5];
HostException caught;

namespace {

bool armed = false;

LONG CALLBACK OnException(EXCEPTION_POINTERS* info) {
    if (!armed) return EXCEPTION_CONTINUE_SEARCH;
    const EXCEPTION_RECORD* record = info->ExceptionRecord;
    // Every other code, GCC's own for C++ catch blocks among them, belongs to handlers further up.
    if (record->ExceptionCode != HostExceptionCode) return EXCEPTION_CONTINUE_SEARCH;
    caught.raised = true;
    caught.code = record->ExceptionCode;
    if (record->NumberParameters >= 2) {
        caught.type = reinterpret_cast<const char*>(record->ExceptionInformation[0]);
        caught.text = reinterpret_cast<const char*>(record->ExceptionInformation[1]);
    }
    __builtin_longjmp(jumpBuffer, 1);
}

}  // namespace

// The handler is added once and stays, switched by `armed`: a handler that was left by a jump
// never finishes its call, so Wine never completes its removal and goes on calling it, with a
// jump buffer long gone.
void Arm() {
    static const PVOID handler = AddVectoredExceptionHandler(1, OnException);
    (void)handler;
    armed = true;
}

void Disarm() { armed = false; }

}  // namespace host_exception_detail
