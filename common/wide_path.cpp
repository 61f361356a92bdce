/*
 * Converts between paths and wide text: a plain copy on Windows, a pass through UTF-8 elsewhere.
 */
#include "wide_path.h"

#ifdef _WIN32

std::filesystem::path PathFromWide(const std::wstring& text) { return std::filesystem::path(text); }
std::wstring WideFromPath(const std::filesystem::path& path) { return path.native(); }

#else

#include <cstdint>

#include "utf8.h"

std::filesystem::path PathFromWide(const std::wstring& text) {
    std::string bytes;
    // Each wchar_t is taken as a whole code point; surrogate pairs are not joined.
    for (const wchar_t c : text) AppendUtf8(static_cast<std::uint32_t>(c), bytes);
    // The u8string tells the path constructor that the bytes are UTF-8.
    return std::filesystem::path(std::u8string(bytes.begin(), bytes.end()));
}

// Names are valid UTF-8 where this runs; a byte that starts no valid sequence becomes U+FFFD.
std::wstring WideFromPath(const std::filesystem::path& path) {
    const std::string& bytes = path.native();
    std::wstring text;
    for (std::size_t at = 0; at < bytes.size();) {
        std::uint32_t cp;
        const std::size_t len = DecodeUtf8(bytes, at, cp);
        text.push_back(len > 0 ? static_cast<wchar_t>(cp) : L'\uFFFD');
        // An invalid byte advances by one, so the loop always ends and decoding resumes at the
        // next byte.
        at += len > 0 ? len : 1;
    }
    return text;
}

#endif
