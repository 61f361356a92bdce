// Windows only. A C++ exception must never leave our DLL: the simulator is not built with GCC,
// and a GCC exception crossing into its frames kills or hangs it. Every entry point therefore
// runs its body through CatchForHost; when that reports an error, the entry point calls
// RaiseForHost, which raises the structured exception HostExceptionCode carrying the exception's
// class name and what() text (two pointers to NUL-terminated static text). The raise comes from
// the entry point's own frame, which holds nothing that needs cleaning up.
#pragma once

#include <exception>

inline constexpr unsigned long HostExceptionCode = 0xE0504C47;

// Records the error in flight (call only inside a catch block).
void RecordForHost(const std::exception& error);

[[noreturn]] void RaiseForHost();

// Runs body; true when it returned normally. Only standard exceptions are caught: a structured
// exception raised by code we call (a detail module) passes through untouched.
template <class Body>
[[gnu::noinline]] bool CatchForHost(Body&& body) {
    try {
        body();
        return true;
    } catch (const std::exception& error) {
        RecordForHost(error);
    }
    return false;
}

// An entry point's whole body: its errors reach the host as the structured exception above.
template <class Body>
void GuardEntry(Body&& body) {
    if (!CatchForHost(body)) RaiseForHost();
}
