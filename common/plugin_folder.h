// The folder of a plug-in's own file, from which it finds every file it reads or writes.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>

// The path without its file name: everything up to and including the last '\' or '/' after the
// root; a root ("C:", "C:\", "\\server\share\") is never cut.
std::wstring FolderOfFile(const std::wstring& file);

// Length of the path's root name: 2 for a drive "C:", that of "\\server" for a network name, else 0.
std::size_t RootNameLength(const std::wstring& path);

// Set when the library is attached to the process (dll_main.cpp), ends in a separator.
extern std::filesystem::path pluginFolder;
