// File-system paths from and to the wide text that our readers decode. On Windows a path is
// wide text already. Elsewhere (the native build) a path holds bytes, which are taken as UTF-8
// here rather than through the global locale, whose "C" conversion refuses anything beyond ASCII.
#pragma once

#include <filesystem>
#include <string>

std::filesystem::path PathFromWide(const std::wstring& text);
std::wstring WideFromPath(const std::filesystem::path& path);
