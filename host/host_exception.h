// Windows only: calls into a plug-in and reads an error that leaves it as our structured
// exception 0xE0504C47 (class name and what() text), the way a host that is not built with GCC
// sees it. Used by the stand-in host and the Windows tests.
#pragma once

#include <windows.h>

#include <string>

struct HostException {
    bool raised = false;
    unsigned long code = 0;
    std::string type;
    std::string text;
};

namespace host_exception_detail {
extern void* jumpBuffer[5];
extern HostException caught;
void Arm();
void Disarm();
}  // namespace host_exception_detail

// Runs call(); a plug-in error comes back in the result instead of unwinding through our frames.
// A vectored handler records it and jumps back here, so call() must hold nothing that needs
// destroying when it is abandoned.
template <class Call>
HostException CatchHostException(Call&& call) {
    using namespace host_exception_detail;
    caught = HostException{};
    Arm();
    if (__builtin_setjmp(jumpBuffer) == 0) {
        call();
    }
    Disarm();
    return caught;
}
