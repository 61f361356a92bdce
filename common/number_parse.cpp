/*
 * Converts text to floating point through std::from_chars, which ignores the locale. The narrow
 * parsers hand their text straight to the shared FromChars step. The wide parser first skips white
 * space, copies the ASCII run that follows, takes off one sign and chooses between decimal and
 * hexadecimal. StringToFloat sits on top of it and turns a failed status into an exception. The
 * caller's output is written only when the status is Ok.
 */
#include "number_parse.h"

#include <charconv>
#include <stdexcept>
#include <system_error>

#include "text_line.h"

namespace {

template <class T>
ParseStatus FromChars(const char* first, const char* last, T& out, std::chars_format format, const char** end) {
    T value{};
    const auto result = std::from_chars(first, last, value, format);
    *end = result.ptr;
    // On either error from_chars leaves `value` alone, so these returns must come before the
    // assignment to `out`.
    if (result.ec == std::errc::invalid_argument) return ParseStatus::Invalid;
    if (result.ec == std::errc::result_out_of_range) return ParseStatus::OutOfRange;
    out = value;
    return ParseStatus::Ok;
}

template <class T>
ParseStatus ParseGeneralImpl(std::string_view text, T& out) {
    const char* end;
    return FromChars(text.data(), text.data() + text.size(), out, std::chars_format::general, &end);
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

bool IsHexDigit(char c) { return IsDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

// The end of the hexadecimal number that begins `hex` (after its "0x"): digits, an optional point
// and digits, then an exponent only when 'p' is followed by at most one sign and a digit.
// libstdc++'s hexadecimal from_chars also takes "p+-1" as an exponent, so it gets no more than this.
const char* HexNumberEnd(std::string_view hex) {
    std::size_t at = 0;
    while (at < hex.size() && IsHexDigit(hex[at])) ++at;
    if (at < hex.size() && hex[at] == '.') {
        ++at;
        while (at < hex.size() && IsHexDigit(hex[at])) ++at;
    }
    // For "1.8p+3" the scan stops at 'p' (index 3), steps over the sign and ends at 6. For
    // "1.8p+-1" no digit follows the sign, so the end stays at 3 and the number is read as 1.8.
    if (at < hex.size() && (hex[at] == 'p' || hex[at] == 'P')) {
        std::size_t exponent = at + 1;
        if (exponent < hex.size() && (hex[exponent] == '+' || hex[exponent] == '-')) ++exponent;
        if (exponent < hex.size() && IsDigit(hex[exponent])) {
            at = exponent;
            while (at < hex.size() && IsDigit(hex[at])) ++at;
        }
    }
    return hex.data() + at;
}

}  // namespace

ParseStatus ParseGeneral(std::string_view text, float& out) { return ParseGeneralImpl(text, out); }
ParseStatus ParseGeneral(std::string_view text, double& out) { return ParseGeneralImpl(text, out); }

ParseStatus ParseWideFloat(std::wstring_view text, float& out) {
    std::size_t at = 0;
    while (at < text.size() && IsWideSpace(text[at])) ++at;
    // Only ASCII can belong to a number; the rest of the text is ignored anyway.
    std::size_t stop = at;
    while (stop < text.size() && text[stop] > 0 && text[stop] < 0x80) ++stop;
    // The run also stops at a NUL character. Every character in it is below 0x80, so the narrowing
    // to char loses nothing.
    std::string ascii(stop - at, '\0');
    for (std::size_t k = 0; k < ascii.size(); ++k) ascii[k] = static_cast<char>(text[at + k]);
    std::string_view s = ascii;
    bool negative = false;
    if (!s.empty() && (s[0] == '+' || s[0] == '-')) {
        negative = s[0] == '-';
        s.remove_prefix(1);
    }
    // from_chars accepts a '-' of its own, so without this test "+-5" would be read as -5.
    if (s.empty() || s[0] == '+' || s[0] == '-') return ParseStatus::Invalid;
    float value = 0;
    ParseStatus status;
    const char* end;
    // from_chars does not know the "0x" prefix, so it is skipped here, but only when a hexadecimal
    // digit follows, directly or after a point. Otherwise "0x" or "0xg" takes the general branch
    // and gives 0 from its leading zero.
    if (s.size() > 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X') &&
        (IsHexDigit(s[2]) || (s[2] == '.' && s.size() > 3 && IsHexDigit(s[3])))) {
        status = FromChars(s.data() + 2, HexNumberEnd(s.substr(2)), value, std::chars_format::hex, &end);
    } else {
        status = FromChars(s.data(), s.data() + s.size(), value, std::chars_format::general, &end);
    }
    // The sign is applied to the finished value, so "-0" keeps its sign as negative zero.
    if (status == ParseStatus::Ok) out = negative ? -value : value;
    return status;
}

float StringToFloat(std::wstring_view text) {
    float value = 0;
    switch (ParseWideFloat(text, value)) {
        case ParseStatus::Ok:
            return value;
        case ParseStatus::Invalid:
            throw std::invalid_argument("invalid stof argument");
        case ParseStatus::OutOfRange:
            break;
    }
    throw std::out_of_range("stof argument out of range");
}
