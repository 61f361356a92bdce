// Windows test support: what this process holds of the system's resources at one moment, for
// tests that watch it stay flat over many cycles.
#pragma once

#include <windows.h>

struct ProcessUse {
    int threads = 0;
    DWORD handles = 0;
    SIZE_T committedBytes = 0;  // the commit charge: private memory committed to the process
};

// Throws std::system_error when the system will not say.
ProcessUse CurrentProcessUse();
