#include "wide_path.h"

#ifdef _WIN32

std::filesystem::path PathFromWide(const std::wstring& text) { return std::filesystem::path(text); }
std::wstring WideFromPath(const std::filesystem::path& path) { return path.native(); }

#else

#include <cstdint>

std::filesystem::path PathFromWide(const std::wstring& text) {
    std::u8string bytes;
    for (const wchar_t c : text) {
        const auto cp = static_cast<std::uint32_t>(c);
        if (cp < 0x80) {
            bytes.push_back(static_cast<char8_t>(cp));
        } else if (cp < 0x800) {
            bytes.push_back(static_cast<char8_t>(0xC0 | (cp >> 6)));
            bytes.push_back(static_cast<char8_t>(0x80 | (cp & 0x3F)));
        } else if (cp < 0x10000) {
            bytes.push_back(static_cast<char8_t>(0xE0 | (cp >> 12)));
            bytes.push_back(static_cast<char8_t>(0x80 | ((cp >> 6) & 0x3F)));
            bytes.push_back(static_cast<char8_t>(0x80 | (cp & 0x3F)));
        } else {
            bytes.push_back(static_cast<char8_t>(0xF0 | ((cp >> 18) & 0x07)));
            bytes.push_back(static_cast<char8_t>(0x80 | ((cp >> 12) & 0x3F)));
            bytes.push_back(static_cast<char8_t>(0x80 | ((cp >> 6) & 0x3F)));
            bytes.push_back(static_cast<char8_t>(0x80 | (cp & 0x3F)));
        }
    }
    return std::filesystem::path(bytes);
}

// Names are valid UTF-8 where this runs; a byte that starts no valid sequence becomes U+FFFD.
std::wstring WideFromPath(const std::filesystem::path& path) {
    const std::string& bytes = path.native();
    std::wstring text;
    for (std::size_t at = 0; at < bytes.size();) {
        const auto b0 = static_cast<unsigned char>(bytes[at]);
        std::size_t len = 1;
        std::uint32_t cp = b0;
        if (b0 >= 0xF0) len = 4, cp = b0 & 0x07;
        else if (b0 >= 0xE0) len = 3, cp = b0 & 0x0F;
        else if (b0 >= 0xC0) len = 2, cp = b0 & 0x1F;
        bool valid = b0 < 0x80 || (b0 >= 0xC0 && b0 < 0xF8 && bytes.size() - at >= len);
        for (std::size_t k = 1; valid && k < len; ++k) {
            const auto b = static_cast<unsigned char>(bytes[at + k]);
            valid = (b & 0xC0) == 0x80;
            cp = (cp << 6) | (b & 0x3F);
        }
        text.push_back(valid ? static_cast<wchar_t>(cp) : L'\uFFFD');
        at += valid ? len : 1;
    }
    return text;
}

#endif
