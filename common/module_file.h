// Windows only: loaded modules, this one and their files.
#pragma once

#include <windows.h>

#include <string>

extern "C" IMAGE_DOS_HEADER __ImageBase;

// The module whose code calls this: the DLL (or program) it is linked into.
inline HMODULE OwnModule() { return reinterpret_cast<HMODULE>(&__ImageBase); }

// The full path of a loaded module's file, however long.
std::wstring ModuleFileName(HMODULE module);
