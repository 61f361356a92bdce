// The number conversions on arbitrary text: StringToFloat throws only its two named errors, and
// every conversion agrees with the C library's wide and narrow conversions in the "C" locale
// wherever those report no range error.
#include <cerrno>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <stdexcept>
#include <string>
#include <string_view>

#include "fuzz_outcome.h"
#include "number_parse.h"

namespace {

template <class T>
bool SameValue(T a, T b) {
    return (std::isnan(a) && std::isnan(b)) || std::memcmp(&a, &b, sizeof a) == 0;
}

bool IsAscii(std::string_view text) {
    for (const char c : text) {
        if (static_cast<unsigned char>(c) >= 0x80 || c == '\0') return false;
    }
    return true;
}

// The general form has no hexadecimal numbers, leading white space or '+'; strtod has all three.
bool StrtodReadsTheGeneralForm(std::string_view text) {
    if (text.empty() || text[0] == '+' || text[0] == ' ' || (text[0] >= '\t' && text[0] <= '\r')) return false;
    std::string_view s = text.substr(text[0] == '-' ? 1 : 0);
    return !(s.size() >= 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X'));
}

template <class T>
void CheckGeneral(std::string_view text, T (*reference)(const char*, char**)) {
    T value = 0;
    const ParseStatus status = ParseGeneral(text, value);
    if (!IsAscii(text) || !StrtodReadsTheGeneralForm(text)) return;
    const std::string terminated(text);
    char* end = nullptr;
    errno = 0;
    const T expected = reference(terminated.c_str(), &end);
    if (end == terminated.c_str()) {
        Require(status == ParseStatus::Invalid, "general form converted what strtod rejects");
    } else if (errno == 0) {
        Require(status == ParseStatus::Ok && SameValue(value, expected), "general form differs from strtod");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    CheckGeneral<float>(text, std::strtof);
    CheckGeneral<double>(text, std::strtod);

    // The same text widened byte by byte; a byte 0x01 takes the next two bytes as one UTF-16
    // unit, so wide white space such as U+3000 can come first.
    std::wstring wide;
    for (std::size_t i = 0; i < size; ++i) {
        if (data[i] == 0x01 && i + 2 < size) {
            wide.push_back(static_cast<wchar_t>(data[i + 1] | (data[i + 2] << 8)));
            i += 2;
        } else {
            wide.push_back(static_cast<wchar_t>(data[i]));
        }
    }
    float value = 0;
    const ParseStatus status = ParseWideFloat(wide, value);
    ReturnsOrThrowsOnly({{typeid(std::invalid_argument), "invalid stof argument"},
                         {typeid(std::out_of_range), "stof argument out of range"}},
                        [&] {
                            const float converted = StringToFloat(wide);
                            Require(status == ParseStatus::Ok && SameValue(converted, value), "StringToFloat differs");
                        });

    // wcstof in the "C" locale knows ASCII white space only.
    bool ascii = true;
    for (const wchar_t c : wide) ascii = ascii && c > 0 && c < 0x80;
    if (ascii) {
        wchar_t* end = nullptr;
        errno = 0;
        const float expected = std::wcstof(wide.c_str(), &end);
        if (end == wide.c_str()) {
            Require(status == ParseStatus::Invalid, "wide conversion converted what wcstof rejects");
        } else if (errno == 0) {
            Require(status == ParseStatus::Ok && SameValue(value, expected), "wide conversion differs from wcstof");
        }
    }
    return 0;
}
