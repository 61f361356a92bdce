// Windows only: the full path of a loaded module's file, however long.
#pragma once

#include <windows.h>

#include <string>

std::wstring ModuleFileName(HMODULE module);
