// Digits of a value for the panel's digit slots. Division truncates toward zero, so a negative
// value blanks every place but its units digit, which is negative.
#pragma once

#include <cstdint>

inline constexpr std::int32_t BlankDigit = 10;  // a digit slot that shows no digit

// The digit at place 10^k (k = 1, 2, 3), blank when the value is below that place.
inline std::int32_t DigitAt(std::int32_t value, std::int32_t place) {
    if (value < place) return BlankDigit;
    return value / place - value / (place * 10) * 10;
}

inline std::int32_t UnitsDigit(std::int32_t value) { return value - value / 10 * 10; }
inline std::int32_t TensDigit(std::int32_t value) { return DigitAt(value, 10); }
inline std::int32_t HundredsDigit(std::int32_t value) { return DigitAt(value, 100); }
inline std::int32_t ThousandsDigit(std::int32_t value) { return DigitAt(value, 1000); }
