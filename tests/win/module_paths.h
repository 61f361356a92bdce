// Windows test support: whether a library is loaded in this process, and a path in the UTF-8 form
// in which a module list names it.
#pragma once

#include <windows.h>

#include <filesystem>
#include <string>

inline bool IsLoaded(const std::filesystem::path& library) { return GetModuleHandleW(library.c_str()) != nullptr; }

inline std::string Utf8(const std::filesystem::path& path) {
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}
