// Our text files read line by line through a fixed buffer, keeping only the current line, so a
// reader costs the buffer, its longest line and what it keeps, whatever the file's size.
//
// The text-mode rules of every reader: a line ends at LF, and a CR right before the LF is no
// part of it (a CR elsewhere stays); a byte 0x1A ends the text; the rest after the last LF is one
// more line, an empty one included, as a getline loop reads it. A failed read ends the text too;
// Failed() tells it from the end of the file.
// - LineReader<wchar_t>, Meridash's files: UTF-8. A byte-order mark at the very start is
//   dropped; an invalid sequence ends the reading, and the line keeps the characters in front of
//   it. Four-byte sequences decode (as surrogate pairs where wchar_t has 16 bits).
// - LineReader<char>, Stopgauge's files: bytes, nothing decoded.
#pragma once

#include <array>
#include <cstddef>
#include <filesystem>
#include <memory>
#include <string>

#include "input_file.h"

// With Comments::Strip the reader cuts each line while reading: a line keeps only its text in
// front of its first ';' or '#', so a long comment costs nothing. Nothing is trimmed.
enum class Comments { Keep, Strip };

template <class Ch>
class LineReader {
public:
    static constexpr std::size_t DefaultBufferSize = 64 * 1024;

    // The buffer holds at least 4 bytes, the longest UTF-8 sequence.
    LineReader(const std::filesystem::path& path, Comments comments, std::size_t bufferSize = DefaultBufferSize);

    // False when the file cannot be opened (see InputFile); it then has no lines.
    bool IsOpen() const { return file.IsOpen(); }

    // The next line into `line`. False, with `line` empty, once every line has been read.
    bool Next(std::basic_string<Ch>& line);
    // Reads past the next line without keeping any of it.
    bool Skip();
    // True once a read of the file has failed. The lines end there as at the end of the file, so
    // they are not the whole file, and the last one may be cut short.
    bool Failed() const { return file.Failed(); }

private:
    template <bool Keep>
    bool ReadLine(std::basic_string<Ch>& line);
    // At least `count` unread bytes in the buffer, unless the file ends first.
    bool Fill(std::size_t count);

    InputFile file;
    Comments comments;
    std::size_t capacity;
    std::unique_ptr<char[]> buffer;
    // The bytes that end a run of plain text: line ends, CR, 0x1A, comment marks when stripping,
    // and in UTF-8 the bytes of multi-byte sequences.
    std::array<bool, 256> stops{};
    std::size_t at = 0;
    std::size_t end = 0;
    bool started = false;
    bool fileEnded = false;
    bool textEnded = false;
};

extern template class LineReader<char>;
extern template class LineReader<wchar_t>;
