// Windows only: the guard of the entry points that call into the detail modules. A module may
// call back into Meridash while Meridash is calling it: a list that leads back to this plug-in
// through another host, two hosts that list each other, a module that calls its host. Such a
// call would recurse until the stack overflows, or free or grow the module list under the walk
// that called the module, so it is refused with a std::runtime_error that names the module list.
// The one exception is a Dispose within Dispose: the running Dispose releases every module, the
// inner one has nothing left to do.
//
// The guard holds no clean-up of its own: a module's structured exception passes through our
// frames, and a host may catch it without unwinding them. The next call from the host then finds
// the abandoned entry point still recorded and recognises it as over.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>

#include "host_boundary.h"

enum class EntryCall { FromHost, BackFromModule, DisposeWithinDispose };

// Which entry point is guarded: a Dispose that calls back into a running Dispose is the one call
// back that is not refused.
enum class EntryKind { Ordinary, Dispose };

// Classifies a call of an entry point whose frame is at `frame`; a call from the host becomes the
// running entry point.
EntryCall BeginEntry(std::uintptr_t frame, EntryKind kind);

// The running entry point has returned.
void EndEntry();

std::string CallBackErrorText(const char* entry);

// An entry point's whole body, for those that hand calls on to the modules.
template <class Body>
void GuardModuleEntry(const char* entry, EntryKind kind, Body&& body) {
    switch (BeginEntry(reinterpret_cast<std::uintptr_t>(__builtin_frame_address(0)), kind)) {
        case EntryCall::DisposeWithinDispose:
            return;
        case EntryCall::BackFromModule:
            GuardEntry([entry] { throw std::runtime_error(CallBackErrorText(entry)); });
            return;
        case EntryCall::FromHost:
            break;
    }
    const bool done = CatchForHost(body);
    EndEntry();
    if (!done) RaiseForHost();
}

// The same for every entry point but Dispose.
template <class Body>
void GuardModuleEntry(const char* entry, Body&& body) {
    GuardModuleEntry(entry, EntryKind::Ordinary, body);
}
