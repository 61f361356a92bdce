/*
 * Reads a whole file into memory and then cuts it into lines, as decoded wide text or as plain
 * bytes. The two Read...Lines functions each join ReadFileBytes to one splitter, and the splitters
 * also work alone on bytes already in memory. Both splitters collect a line until LF and finish it
 * through EndLine, then add whatever is left as the last line.
 */
#include "text_file.h"

#include "utf8.h"

#include <cstdint>
#include <cstdio>
#include <memory>
#include <system_error>

namespace {

// A C stream rather than a file stream: a file stream builds a std::locale, whose one-time set-up
// in a DLL leaves kernel handles behind at every unload. Both open for shared reading.
std::FILE* OpenForReading(const std::filesystem::path& path) {
#ifdef _WIN32
    return _wfopen(path.c_str(), L"rb");
#else
    return std::fopen(path.c_str(), "rb");
#endif
}

}  // namespace

bool ReadFileBytes(const std::filesystem::path& path, std::string& bytes) {
    bytes.clear();
    std::error_code ec;
    // Some C libraries open a folder for reading and fail only at the first read, which would look
    // like an empty file. The error-code form does not throw, and a missing path goes on to fail
    // at the open.
    if (std::filesystem::is_directory(path, ec)) return false;
    // unique_ptr does not call its deleter for a null pointer, so fclose is never given one.
    const std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(OpenForReading(path), std::fclose);
    if (file == nullptr) return false;
    char chunk[65536];
    std::size_t read;
    while ((read = std::fread(chunk, 1, sizeof chunk, file.get())) > 0) bytes.append(chunk, read);
    return true;
}

namespace {

void AppendCodePoint(std::wstring& line, std::uint32_t cp) {
    if constexpr (sizeof(wchar_t) == 2) {
        if (cp >= 0x10000) {
            // U+1F600 becomes 0xF600 here, which splits into 0xD83D and 0xDE00.
            cp -= 0x10000;
            line.push_back(static_cast<wchar_t>(0xD800 + (cp >> 10)));
            line.push_back(static_cast<wchar_t>(0xDC00 + (cp & 0x3FF)));
            return;
        }
    }
    line.push_back(static_cast<wchar_t>(cp));
}

// The text-mode view of the bytes: everything before the first 0x1A.
std::string_view BeforeCtrlZ(std::string_view bytes) {
    return bytes.substr(0, bytes.find('\x1A'));
}

template <class String>
void EndLine(String& line, std::vector<String>& lines) {
    // Only one CR is taken off, so "a\r\r\n" leaves "a\r".
    if (!line.empty() && line.back() == typename String::value_type('\r')) line.pop_back();
    lines.push_back(std::move(line));
    // A moved-from string has an unspecified value, so it is cleared before the next line is built
    // in it.
    line.clear();
}

}  // namespace

void DecodeUtf8Lines(std::string_view bytes, std::vector<std::wstring>& lines) {
    lines.clear();
    std::string_view text = BeforeCtrlZ(bytes);
    if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
    std::wstring line;
    for (std::size_t at = 0; at < text.size();) {
        std::uint32_t cp;
        const std::size_t len = DecodeUtf8(text, at, cp);
        // Leaves only the loop, so the characters decoded so far still become the last line below.
        if (len == 0) break;
        at += len;
        if (cp == '\n') {
            EndLine(line, lines);
        } else {
            AppendCodePoint(line, cp);
        }
    }
    // This line bypasses EndLine, so a CR at the very end of the text stays: "a\r\nb\r" gives "a"
    // and "b\r".
    lines.push_back(std::move(line));
}

void SplitByteLines(std::string_view bytes, std::vector<std::string>& lines) {
    lines.clear();
    std::string line;
    for (const char c : bytes) {
        if (c == '\n') {
            EndLine(line, lines);
        } else {
            line.push_back(c);
        }
    }
    lines.push_back(std::move(line));
}

bool ReadUtf8Lines(const std::filesystem::path& path, std::vector<std::wstring>& lines) {
    // ReadFileBytes can fail before the splitter gets to clear `lines`, so old content is dropped
    // here.
    lines.clear();
    std::string bytes;
    if (!ReadFileBytes(path, bytes)) return false;
    DecodeUtf8Lines(bytes, lines);
    return true;
}

bool ReadByteLines(const std::filesystem::path& path, std::vector<std::string>& lines) {
    lines.clear();
    std::string bytes;
    if (!ReadFileBytes(path, bytes)) return false;
    SplitByteLines(bytes, lines);
    return true;
}
