// UTF-8 code points, one at a time.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// Length of the valid sequence at `at`, its code point in `codePoint`; 0 when the sequence is
// invalid (malformed, cut short, overlong, a surrogate or beyond U+10FFFF).
std::size_t DecodeUtf8(std::string_view text, std::size_t at, std::uint32_t& codePoint);

// Appends a code point (at most U+10FFFF) as UTF-8.
void AppendUtf8(std::uint32_t codePoint, std::string& out);
