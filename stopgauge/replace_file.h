// Windows only: replaces the error file's whole content without losing a session's data or
// touching any file but the target.
#pragma once

#include <filesystem>
#include <string_view>

// Writes `content` to a new hidden temporary file beside `target`, flushes it and lets it take
// the target's name: ReplaceFileW over an existing target (keeping its attributes), MoveFileExW
// to a new one. A target that another program holds open sharing write but not delete access
// cannot be renamed over; it is overwritten in place instead. A read-only target or a folder is
// left alone. False when nothing was written; the temporary file is gone whatever the outcome,
// unless a failed replacement already removed the old file: then it keeps the one copy on disk.
bool ReplaceFileContent(const std::filesystem::path& target, std::string_view content);
