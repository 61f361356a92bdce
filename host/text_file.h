// A whole file's bytes, for the stand-in host's scenario; the plug-ins' readers read line by line
// (line_reader.h).
#pragma once

#include <filesystem>
#include <string>

// Every byte of a file opened for shared reading. False when it cannot be opened: missing,
// unreadable, a folder or no ordinary file.
bool ReadFileBytes(const std::filesystem::path& path, std::string& bytes);
