// Windows DLLs only: how the library leaves the process.
#pragma once

// Set by DllMain, before the clean-ups of process-wide objects run, when the library is detached
// because the process terminates (DllMain's reserved argument is not null). The process's other
// threads are gone by then, so those clean-ups must release nothing that waits on one.
extern bool processTerminating;
