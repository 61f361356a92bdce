// Text to floating point, in the two flavours our readers use. Both convert the longest prefix
// that forms a number, with '.' as the decimal point whatever the system's settings, and round to
// nearest. A result beyond the type's range, or a non-zero number that would round to zero, is
// out of range; subnormal results are kept.
#pragma once

#include <string>
#include <string_view>

enum class ParseStatus { Ok, Invalid, OutOfRange };

// The strict general form: optional '-', digits with an optional fraction and exponent, or
// inf/infinity/nan/nan(chars) in any case. No leading white space, no '+', no hexadecimal.
ParseStatus ParseGeneral(std::string_view text, float& out);
ParseStatus ParseGeneral(std::string_view text, double& out);

// The wide-string-to-float conversion of the C library: leading white space skipped, an optional
// sign, then the general form or a hexadecimal number ("0x1.8p3").
ParseStatus ParseWideFloat(std::wstring_view text, float& out);

// ParseWideFloat, throwing invalid_argument "invalid stof argument" or out_of_range
// "stof argument out of range".
float StringToFloat(std::wstring_view text);
