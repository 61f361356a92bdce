// A file opened for reading by our readers: shared with other readers and writers, and only an
// ordinary disk file. A pipe, a console or another device that a train folder names would block
// or never end, so it reads as a file that cannot be opened.
#pragma once

#include <cstddef>
#include <filesystem>

class InputFile {
public:
    explicit InputFile(const std::filesystem::path& path);
    ~InputFile();
    InputFile(const InputFile&) = delete;
    InputFile& operator=(const InputFile&) = delete;

    // False when the file is missing, unreadable, a folder or no ordinary file.
    bool IsOpen() const;

    // Up to `size` bytes into `to`; 0 at the end of the file or on a read error.
    std::size_t Read(char* to, std::size_t size);

private:
#ifdef _WIN32
    void* handle;
#else
    int descriptor;
#endif
};
