// Windows only: calls an entry point the way a host does that catches structured exceptions in a
// frame handler and unwinds (an MSVC __try/__except, for instance): on an exception, RtlUnwindEx
// runs the unwind handlers of every frame between the exception and the caller, then returns here.
#pragma once

#include <cstdint>

// True when the call raised a structured exception and was unwound; `code` is then its code.
bool CallUnwinding(void (*entry)(), std::uint32_t& code);
