/*
 * Reads regular files in sequence through one Read shared by both platforms, with the opening and
 * the raw system read written once for Windows and once for POSIX. Read counts the bytes delivered
 * so far and compares them with a process-wide failure offset, which can make a read fail at a
 * chosen place. The first failure, real or simulated, sticks to the object.
 */
#include "input_file.h"

#include <algorithm>
#include <atomic>
#include <limits>

namespace {

// As the largest 64-bit value it lies beyond every real position, so Read needs no separate test
// for an unset offset.
constexpr std::uint64_t NoFailure = std::numeric_limits<std::uint64_t>::max();
std::atomic<std::uint64_t> readFailureOffset{NoFailure};

}  // namespace

void SetReadFailureOffset(std::optional<std::uint64_t> offset) {
    readFailureOffset.store(offset.value_or(NoFailure), std::memory_order_relaxed);
}

std::size_t InputFile::Read(char* to, std::size_t size) {
    if (!IsOpen() || failed) return 0;
    const std::uint64_t failureAt = readFailureOffset.load(std::memory_order_relaxed);
    if (position >= failureAt) {
        failed = true;
        return 0;
    }
    // Shortens the read so it ends exactly at the offset: with an offset of 10, a first request
    // for 64 bytes asks for 10, and the call after it fails.
    size = static_cast<std::size_t>(std::min<std::uint64_t>(size, failureAt - position));
    const std::optional<std::size_t> got = ReadFromSystem(to, size);
    if (!got) {
        failed = true;
        return 0;
    }
    position += *got;
    return *got;
}

#ifdef _WIN32

#include <windows.h>

InputFile::InputFile(const std::filesystem::path& path)
    : handle(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                         FILE_FLAG_SEQUENTIAL_SCAN, nullptr)) {
    // A folder does not open without backup semantics; a pipe or a device opens but is no disk file.
    if (handle != INVALID_HANDLE_VALUE && GetFileType(handle) != FILE_TYPE_DISK) {
        CloseHandle(handle);
        handle = INVALID_HANDLE_VALUE;
    }
}

InputFile::~InputFile() {
    if (IsOpen()) CloseHandle(handle);
}

bool InputFile::IsOpen() const { return handle != INVALID_HANDLE_VALUE; }

std::optional<std::size_t> InputFile::ReadFromSystem(char* to, std::size_t size) {
    // ReadFile takes a 32-bit count, so a larger request is clamped and comes back short.
    const DWORD ask = size < std::numeric_limits<DWORD>::max() ? static_cast<DWORD>(size) : std::numeric_limits<DWORD>::max();
    DWORD got = 0;
    if (!ReadFile(handle, to, ask, &got, nullptr)) return std::nullopt;
    return got;
}

#else

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

// Non-blocking, so that opening a FIFO does not wait for a writer; it is refused right after.
InputFile::InputFile(const std::filesystem::path& path) : descriptor(open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC)) {
    struct stat status;
    if (descriptor >= 0 && (fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode))) {
        close(descriptor);
        // Marks the file as not open, which also keeps the destructor from closing the descriptor
        // twice.
        descriptor = -1;
    }
}

InputFile::~InputFile() {
    if (IsOpen()) close(descriptor);
}

bool InputFile::IsOpen() const { return descriptor >= 0; }

std::optional<std::size_t> InputFile::ReadFromSystem(char* to, std::size_t size) {
    for (;;) {
        const ssize_t got = read(descriptor, to, size);
        if (got >= 0) return static_cast<std::size_t>(got);
        // A signal that interrupts the read before any data arrives is no failure, so the read is
        // repeated.
        if (errno != EINTR) return std::nullopt;
    }
}

#endif
