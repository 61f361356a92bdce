/*
 * Reads a whole file in 64 KiB chunks until a read returns zero, replacing the caller's string.
 */
#include "text_file.h"

#include "input_file.h"

bool ReadFileBytes(const std::filesystem::path& path, std::string& bytes) {
    bytes.clear();
    InputFile file(path);
    if (!file.IsOpen()) return false;
    char chunk[65536];
    while (const std::size_t read = file.Read(chunk, sizeof chunk)) bytes.append(chunk, read);
    return true;
}
