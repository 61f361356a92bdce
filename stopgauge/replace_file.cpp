#include "replace_file.h"

#include <windows.h>

#include <algorithm>
#include <limits>
#include <optional>
#include <string>

namespace {

// Writes all of `content` at the handle's position; false on the first failed write.
bool WriteAll(HANDLE file, std::string_view content) {
    while (!content.empty()) {
        const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(content.size(), std::numeric_limits<DWORD>::max()));
        DWORD written = 0;
        if (!WriteFile(file, content.data(), chunk, &written, nullptr) || written == 0) return false;
        content.remove_prefix(written);
    }
    return true;
}

// A new hidden file beside `target` holding `content`, flushed to disk. Its name carries the
// process id and a per-process attempt number, and it is created only if no file has that name,
// so no file of the user's is ever opened: a name that is taken moves on to the next number.
std::optional<std::filesystem::path> WriteTemporary(const std::filesystem::path& target, std::string_view content) {
    static unsigned attempt = 0;
    for (int tries = 0; tries < 100; ++tries) {
        std::filesystem::path temporary = target;
        temporary += L".stopgauge-" + std::to_wstring(GetCurrentProcessId()) + L"-" + std::to_wstring(attempt++) + L".tmp";
        const HANDLE file = CreateFileW(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_HIDDEN, nullptr);
        if (file == INVALID_HANDLE_VALUE) {
            if (GetLastError() == ERROR_FILE_EXISTS || GetLastError() == ERROR_ALREADY_EXISTS) continue;
            return std::nullopt;
        }
        const bool ok = WriteAll(file, content) && FlushFileBuffers(file);
        if (CloseHandle(file) && ok) return temporary;
        DeleteFileW(temporary.c_str());
        return std::nullopt;
    }
    return std::nullopt;
}

// The errors of a rename refused because another program holds the target open without sharing
// delete access (Windows reports the last one from ReplaceFileW, Wine a sharing violation).
bool HeldOpenElsewhere(DWORD error) {
    return error == ERROR_SHARING_VIOLATION || error == ERROR_ACCESS_DENIED || error == ERROR_UNABLE_TO_REMOVE_REPLACED;
}

// ERROR_SUCCESS when the file can be opened for deleting, else why not. Wine's ReplaceFileW
// leaves a temporary file of its own beside a target held open without delete sharing, so that
// case is found out before it is called.
DWORD DeleteRefusal(const std::filesystem::path& target) {
    const HANDLE file = CreateFileW(target.c_str(), DELETE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return GetLastError();
    CloseHandle(file);
    return ERROR_SUCCESS;
}

// Overwrites the existing file itself, for a file that another program holds open sharing write
// access but not delete. A file that grows is first extended to its new size, so a full disk
// fails before any byte changes; one that shrinks is cut only after all of the new content is in.
bool WriteInPlace(const std::filesystem::path& target, std::string_view content) {
    const HANDLE file = CreateFileW(target.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                    nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    LARGE_INTEGER size{}, newSize{}, start{};
    newSize.QuadPart = static_cast<LONGLONG>(content.size());
    bool ok = GetFileSizeEx(file, &size);
    if (ok && size.QuadPart < newSize.QuadPart) {
        ok = SetFilePointerEx(file, newSize, nullptr, FILE_BEGIN) && SetEndOfFile(file);
    }
    ok = ok && SetFilePointerEx(file, start, nullptr, FILE_BEGIN) && WriteAll(file, content) && SetEndOfFile(file) &&
         FlushFileBuffers(file);
    return CloseHandle(file) && ok;
}

// The attributes that a rewritten file keeps from the old one; read-only files are never
// rewritten, and the temporary file's hidden mark must not reach a file that had none.
DWORD KeptAttributes(DWORD attributes) {
    const DWORD kept = attributes & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE |
                                     FILE_ATTRIBUTE_NOT_CONTENT_INDEXED);
    return kept != 0 ? kept : FILE_ATTRIBUTE_NORMAL;
}

}  // namespace

bool ReplaceFileContent(const std::filesystem::path& target, std::string_view content) {
    const DWORD attributes = GetFileAttributesW(target.c_str());
    const bool exists = attributes != INVALID_FILE_ATTRIBUTES;
    // Wine's MoveFileExW replaces a read-only file that Windows protects: ask first.
    if (exists && (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_READONLY))) return false;

    const std::optional<std::filesystem::path> temporary = WriteTemporary(target, content);
    if (!temporary) return false;
    // Windows' ReplaceFileW keeps the old file's attributes, Wine's takes the new file's: give
    // the new file the old one's (or none, for a new name) before it takes the name.
    bool renamed = false;
    bool written = false;
    bool onlyCopy = false;
    if (SetFileAttributesW(temporary->c_str(), exists ? KeptAttributes(attributes) : FILE_ATTRIBUTE_NORMAL)) {
        if (exists) {
            DWORD refusal = DeleteRefusal(target);
            if (refusal == ERROR_SUCCESS) {
                // No backup name: it would be a name of the user's, and a backup left behind.
                renamed = ReplaceFileW(target.c_str(), temporary->c_str(), nullptr, REPLACEFILE_IGNORE_MERGE_ERRORS,
                                       nullptr, nullptr);
                if (!renamed) refusal = GetLastError();
            }
            if (refusal == ERROR_UNABLE_TO_MOVE_REPLACEMENT || refusal == ERROR_UNABLE_TO_MOVE_REPLACEMENT_2) {
                // The old file has already left its name; the new one holds all of its points.
                renamed = MoveFileExW(temporary->c_str(), target.c_str(), MOVEFILE_WRITE_THROUGH);
                onlyCopy = !renamed;
            }
            written = renamed || (HeldOpenElsewhere(refusal) && WriteInPlace(target, content));
        } else {
            // Without replacing: a file that appeared since the test above is not ours.
            renamed = MoveFileExW(temporary->c_str(), target.c_str(), MOVEFILE_WRITE_THROUGH);
            written = renamed;
        }
    }
    // Removed last: during an in-place write it is the one whole copy of the new content on disk.
    // Kept when the old file is gone from its name and the new one could not take it.
    if (!renamed && !onlyCopy) DeleteFileW(temporary->c_str());
    return written;
}
