#include "replace_file.h"

#include <windows.h>

#include <algorithm>
#include <limits>

namespace {

bool WriteAndFlush(const std::filesystem::path& path, std::string_view content) {
    const HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    bool ok = true;
    while (ok && !content.empty()) {
        const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(content.size(), std::numeric_limits<DWORD>::max()));
        DWORD written = 0;
        ok = WriteFile(file, content.data(), chunk, &written, nullptr) && written > 0;
        content.remove_prefix(written);
    }
    ok = ok && FlushFileBuffers(file);
    return CloseHandle(file) && ok;
}

bool IsFile(const std::filesystem::path& path) {
    const DWORD attributes = GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// The old file goes to `backup` and the new one takes its name; the backup is removed after
// (while the other program holds it open, when it closes it).
bool SwapInUse(const std::filesystem::path& target, const std::filesystem::path& temporary,
               const std::filesystem::path& backup) {
    if (ReplaceFileW(target.c_str(), temporary.c_str(), backup.c_str(), REPLACEFILE_IGNORE_MERGE_ERRORS, nullptr,
                     nullptr)) {
        DeleteFileW(backup.c_str());
        return true;
    }
    // The old file was moved to the backup but the new one could not take its place: put it back.
    if (GetLastError() == ERROR_UNABLE_TO_MOVE_REPLACEMENT_2) MoveFileExW(backup.c_str(), target.c_str(), MOVEFILE_WRITE_THROUGH);
    return false;
}

}  // namespace

bool ReplaceFileContent(const std::filesystem::path& target, std::string_view content) {
    std::filesystem::path temporary = target;
    temporary += L".tmp";
    std::filesystem::path backup = target;
    backup += L".bak";
    if (WriteAndFlush(temporary, content)) {
        if (MoveFileExW(temporary.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) return true;
        if (IsFile(target) && SwapInUse(target, temporary, backup)) return true;
    }
    DeleteFileW(temporary.c_str());
    return false;
}
