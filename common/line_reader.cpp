/*
 * Cuts a file into lines by moving bytes from a refillable buffer into the caller's string. Next
 * and Skip run the same ReadLine, so both stop at the same line ends and text ends; Skip merely
 * stores nothing. ReadLine takes runs of ordinary bytes whole and handles one at a time those
 * marked in the stop table, calling Fill when it needs more bytes.
 */
#include "line_reader.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "utf8.h"

namespace {

constexpr std::size_t LongestUtf8Sequence = 4;

void AppendCodePoint(std::wstring& line, std::uint32_t cp) {
    // Where wchar_t has 16 bits, a code point above 0xFFFF becomes two units: 0x1F600 less 0x10000
    // is 0xF600, giving 0xD83D and 0xDE00.
    if constexpr (sizeof(wchar_t) == 2) {
        if (cp >= 0x10000) {
            cp -= 0x10000;
            line.push_back(static_cast<wchar_t>(0xD800 + (cp >> 10)));
            line.push_back(static_cast<wchar_t>(0xDC00 + (cp & 0x3FF)));
            return;
        }
    }
    line.push_back(static_cast<wchar_t>(cp));
}

}  // namespace

template <class Ch>
LineReader<Ch>::LineReader(const std::filesystem::path& path, Comments comments, std::size_t bufferSize)
    : file(path), comments(comments), capacity(std::max(bufferSize, LongestUtf8Sequence)) {
    if (file.IsOpen()) buffer = std::make_unique_for_overwrite<char[]>(capacity);
    for (const unsigned char byte : {'\n', '\r', '\x1A'}) stops[byte] = true;
    if (comments == Comments::Strip) stops[';'] = stops['#'] = true;
    if constexpr (sizeof(Ch) > 1) {
        for (std::size_t byte = 0x80; byte < stops.size(); ++byte) stops[byte] = true;
    }
}

template <class Ch>
bool LineReader<Ch>::Fill(std::size_t count) {
    if (end - at >= count) return true;
    // Unread bytes move to the front to make room behind them, so pointers into the buffer are
    // stale after a refill. The count must not exceed the capacity: a full buffer would ask for 0
    // bytes and be taken for the end of the file.
    std::memmove(buffer.get(), buffer.get() + at, end - at);
    end -= at;
    at = 0;
    while (end < count && !fileEnded) {
        const std::size_t got = file.Read(buffer.get() + end, capacity - end);
        if (got == 0) fileEnded = true;
        end += got;
    }
    return end >= count;
}

template <class Ch>
template <bool Keep>
bool LineReader<Ch>::ReadLine(std::basic_string<Ch>& line) {
    line.clear();
    if (textEnded || !file.IsOpen()) return false;
    constexpr bool Utf8 = sizeof(Ch) > 1;
    if (Utf8 && !started && Fill(3) && std::string_view(buffer.get() + at, 3) == "\xEF\xBB\xBF") at += 3;
    started = true;
    bool inComment = false;
    bool keptCr = false;  // the line's last kept character is a CR read right before this byte
    for (;;) {
        if (at == end && !Fill(1)) break;
        // A run of plain bytes goes in at once; the bytes that need a rule of their own stop it.
        const char* run = buffer.get() + at;
        std::size_t plain = 0;
        while (plain < end - at && !stops[static_cast<unsigned char>(run[plain])]) ++plain;
        if (plain > 0) {
            at += plain;
            keptCr = false;
            if (Keep && !inComment) {
                // Widened in place: append() of a char range would build a temporary wide string.
                const std::size_t kept = line.size();
                line.resize(kept + plain);
                std::copy(run, run + plain, line.begin() + static_cast<std::ptrdiff_t>(kept));
            }
            continue;
        }
        const unsigned char byte = static_cast<unsigned char>(buffer[at]);
        if (byte == '\n') {
            ++at;
            // Only the CR directly before the LF goes: "a\r\r\n" keeps one CR, and in "a\r;x\r\n"
            // with stripping the CR before the comment stays.
            if (keptCr) line.pop_back();
            return true;
        }
        if (byte == 0x1A) break;
        std::uint32_t cp = byte;
        std::size_t length = 1;
        if (Utf8 && byte >= 0x80) {
            // A sequence may straddle the end of the buffer. The result is ignored because near
            // the end of the file fewer than 4 bytes can still hold a whole character.
            Fill(LongestUtf8Sequence);
            length = DecodeUtf8(std::string_view(buffer.get() + at, end - at), 0, cp);
            if (length == 0) break;
        }
        at += length;
        keptCr = false;
        // Comment bytes are dropped only after decoding, so an invalid sequence inside a comment
        // still ends the text.
        if (inComment) continue;
        if (comments == Comments::Strip && (byte == ';' || byte == '#')) {
            inComment = true;
        } else if constexpr (Keep) {
            if constexpr (Utf8) {
                AppendCodePoint(line, cp);
            } else {
                line.push_back(static_cast<Ch>(byte));
            }
            keptCr = byte == '\r';
        }
    }
    // The end of the file, a 0x1A or an invalid sequence: this is the last line.
    textEnded = true;
    // True even when the line is empty: "a\n" gives "a", then an empty line, and only the third
    // call returns false.
    return true;
}

template <class Ch>
bool LineReader<Ch>::Next(std::basic_string<Ch>& line) {
    return ReadLine<true>(line);
}

template <class Ch>
bool LineReader<Ch>::Skip() {
    std::basic_string<Ch> none;
    return ReadLine<false>(none);
}

template class LineReader<char>;
template class LineReader<wchar_t>;
