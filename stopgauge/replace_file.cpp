#include "replace_file.h"

#include <windows.h>

#include <algorithm>
#include <limits>
#include <string>
#include <vector>

namespace {

// Owns a handle from CreateFileW.
class FileHandle {
public:
    explicit FileHandle(HANDLE handle) : handle_(handle) {}
    ~FileHandle() { Close(); }
    FileHandle(const FileHandle&) = delete;
    FileHandle& operator=(const FileHandle&) = delete;

    bool IsOpen() const { return handle_ != INVALID_HANDLE_VALUE; }
    HANDLE Get() const { return handle_; }
    // Closes it now: false when closing fails, the last chance for a write error to show.
    bool Close() {
        const bool closed = !IsOpen() || CloseHandle(handle_);
        handle_ = INVALID_HANDLE_VALUE;
        return closed;
    }

private:
    HANDLE handle_;
};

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

// A new hidden file beside `file` holding `content`, flushed to disk, and removed again when the
// owner goes unless it has taken another name. Its name carries the process id and a
// per-process attempt number, and it is created only if no file has that name, so no file of
// the user's is ever opened: a name that is taken moves on to the next number.
class TemporaryFile {
public:
    TemporaryFile(const std::filesystem::path& file, std::string_view content) {
        static unsigned attempt = 0;
        for (int tries = 0; tries < 100; ++tries) {
            std::filesystem::path name = file;
            name += L".stopgauge-" + std::to_wstring(GetCurrentProcessId()) + L"-" + std::to_wstring(attempt++) + L".tmp";
            FileHandle handle(CreateFileW(name.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_HIDDEN, nullptr));
            if (!handle.IsOpen()) {
                if (GetLastError() == ERROR_FILE_EXISTS || GetLastError() == ERROR_ALREADY_EXISTS) continue;
                return;
            }
            path_ = name;  // ours from here on, whatever happens to its content
            written_ = WriteAll(handle.Get(), content) && FlushFileBuffers(handle.Get()) && handle.Close();
            return;
        }
    }
    ~TemporaryFile() { Remove(); }
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;

    // False when it could not be made or not all of the content reached the disk.
    bool IsWritten() const { return written_; }
    const std::filesystem::path& Path() const { return path_; }
    // It has taken another name: nothing of ours is left to remove.
    void Renamed() { path_.clear(); }
    // Gone now, with the disk space it held.
    void Remove() {
        if (!path_.empty()) DeleteFileW(path_.c_str());
        path_.clear();
    }

private:
    std::filesystem::path path_;
    bool written_ = false;
};

// The file that `target` names once symbolic links are followed, or `target` when it cannot be
// opened (it is not there, it is a folder). Replacing that file leaves the link, and the file it
// leads to gets the content.
std::filesystem::path FileBehind(const std::filesystem::path& target) {
    const FileHandle file(CreateFileW(target.c_str(), FILE_READ_ATTRIBUTES,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                      FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file.IsOpen()) return target;
    const DWORD length = GetFinalPathNameByHandleW(file.Get(), nullptr, 0, FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
    if (length == 0) return target;
    std::vector<wchar_t> name(length);
    const DWORD written = GetFinalPathNameByHandleW(file.Get(), name.data(), length, FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
    if (written == 0 || written >= length) return target;
    return std::filesystem::path(name.data(), name.data() + written);
}

// The errors of a rename or an open for deleting refused because another program holds the file
// open without sharing delete access.
bool HeldOpenElsewhere(DWORD error) { return error == ERROR_SHARING_VIOLATION || error == ERROR_ACCESS_DENIED; }

// Whether another program holds the file open without sharing delete access, so that no rename
// can replace it. Found out before any temporary file is made.
bool HeldWithoutDeleteSharing(const std::filesystem::path& file) {
    const FileHandle handle(CreateFileW(file.c_str(), DELETE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                        nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    return !handle.IsOpen() && HeldOpenElsewhere(GetLastError());
}

// Sets the file's end at `size`.
bool SetFileSize(HANDLE file, LARGE_INTEGER size) {
    return SetFilePointerEx(file, size, nullptr, FILE_BEGIN) && SetEndOfFile(file);
}

// Overwrites the existing file itself. A file that grows is first extended to its new size, so a
// full disk fails before any byte changes, and gets its old size back when a write fails before
// the end (the bytes it overwrote by then are lost: there is no other copy). One that shrinks is
// cut only after all of the new content is in.
bool WriteInPlace(const std::filesystem::path& file, std::string_view content) {
    FileHandle handle(CreateFileW(file.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                  nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!handle.IsOpen()) return false;
    LARGE_INTEGER size{}, newSize{}, start{};
    newSize.QuadPart = static_cast<LONGLONG>(content.size());
    if (!GetFileSizeEx(handle.Get(), &size)) return false;
    const bool grows = size.QuadPart < newSize.QuadPart;
    if (grows && !SetFileSize(handle.Get(), newSize)) return false;
    if (SetFilePointerEx(handle.Get(), start, nullptr, FILE_BEGIN) && WriteAll(handle.Get(), content) &&
        SetEndOfFile(handle.Get()) && FlushFileBuffers(handle.Get())) {
        return handle.Close();
    }
    if (grows) SetFileSize(handle.Get(), size);
    return false;
}

// The attributes that a rewritten file keeps from the old one; read-only files are never
// rewritten, and the temporary file's hidden mark must not reach a file that had none.
DWORD KeptAttributes(DWORD attributes) {
    const DWORD kept = attributes & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE |
                                     FILE_ATTRIBUTE_NOT_CONTENT_INDEXED);
    return kept != 0 ? kept : FILE_ATTRIBUTE_NORMAL;
}

// Replaces the content of `file`, which is there with `attributes`.
bool ReplaceExisting(const std::filesystem::path& file, DWORD attributes, std::string_view content) {
    // Wine's MoveFileExW replaces a read-only file that Windows protects: ask first.
    if (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_READONLY)) return false;
    if (HeldWithoutDeleteSharing(file)) return WriteInPlace(file, content);

    TemporaryFile temporary(file, content);
    // A folder that takes no new file may still let its files be written; a disk too full for the
    // temporary file may still have room for the file's growth once that file is gone.
    if (!temporary.IsWritten()) {
        temporary.Remove();
        return WriteInPlace(file, content);
    }
    // A rename keeps the moved file's own attributes: give it the old file's first.
    if (!SetFileAttributesW(temporary.Path().c_str(), KeptAttributes(attributes))) return false;
    if (MoveFileExW(temporary.Path().c_str(), file.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        temporary.Renamed();
        return true;
    }
    // Opened by another program since the test above. The temporary file, the one whole copy of
    // the new content on disk meanwhile, goes once the file is written.
    return HeldOpenElsewhere(GetLastError()) && WriteInPlace(file, content);
}

// A file that is not there yet. The name is taken first by a new empty file, which fails when
// anything has it: a file that has appeared since, or a symbolic link whose file is missing,
// which Wine shows as no file at all and which a rename would replace. That empty file then gets
// the content like any other, or goes again.
bool WriteNew(const std::filesystem::path& target, std::string_view content) {
    FileHandle empty(CreateFileW(target.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!empty.IsOpen()) return false;
    empty.Close();
    if (ReplaceExisting(target, FILE_ATTRIBUTE_NORMAL, content)) return true;
    DeleteFileW(target.c_str());
    return false;
}

}  // namespace

bool ReplaceFileContent(const std::filesystem::path& target, std::string_view content) {
    const std::filesystem::path file = FileBehind(target);
    const DWORD attributes = GetFileAttributesW(file.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) return WriteNew(target, content);
    return ReplaceExisting(file, attributes, content);
}
