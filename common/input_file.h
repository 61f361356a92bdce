// A file opened for reading by our readers: shared with other readers and writers, and only an
// ordinary disk file. A pipe, a console or another device that a train folder names would block
// or never end, so it reads as a file that cannot be opened.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>

class InputFile {
public:
    explicit InputFile(const std::filesystem::path& path);
    ~InputFile();
    InputFile(const InputFile&) = delete;
    InputFile& operator=(const InputFile&) = delete;

    // False when the file is missing, unreadable, a folder or no ordinary file.
    bool IsOpen() const;

    // Up to `size` bytes into `to`; 0 at the end of the file, and 0 from the first failed read on.
    std::size_t Read(char* to, std::size_t size);
    // True once a read has failed: the bytes read so far are not the whole file.
    bool Failed() const { return failed; }

private:
    // One read of the system's; nothing on a read error.
    std::optional<std::size_t> ReadFromSystem(char* to, std::size_t size);

#ifdef _WIN32
    void* handle;
#else
    int descriptor;
#endif
    std::uint64_t position = 0;
    bool failed = false;
};

// Test seam: while set, every file reads as one whose disk fails `offset` bytes in. A read stops
// there, and the next one fails. Nothing, the default, reads what the system gives.
void SetReadFailureOffset(std::optional<std::uint64_t> offset);
