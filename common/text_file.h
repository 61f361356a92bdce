// Whole-file reading and the splitting of file text into lines, as our readers see them.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

// Reads every byte of a file opened for shared reading. False when it cannot be opened: missing,
// unreadable or a folder.
bool ReadFileBytes(const std::filesystem::path& path, std::string& bytes);

// Meridash's text files: UTF-8 read in text mode. A byte 0x1A ends the text, CR LF ends a line
// like LF, a CR elsewhere stays, and a byte-order mark at the very start is dropped. An invalid
// sequence ends the reading; that line keeps the characters in front of it. Four-byte sequences
// decode (as surrogate pairs where wchar_t has 16 bits). The rest after the last LF is always a
// line, an empty one included, as a getline loop reads it.
void DecodeUtf8Lines(std::string_view bytes, std::vector<std::wstring>& lines);

// Stopgauge's files: bytes in text mode, CR LF ending a line like LF, nothing decoded.
void SplitByteLines(std::string_view bytes, std::vector<std::string>& lines);

// Both false, leaving `lines` empty, when the file cannot be opened.
bool ReadUtf8Lines(const std::filesystem::path& path, std::vector<std::wstring>& lines);
bool ReadByteLines(const std::filesystem::path& path, std::vector<std::string>& lines);
