/*
 * Builds the error file's text in memory with std::to_chars, whose decimal point is '.' whatever
 * the locale, so a number can never bring in a second comma.
 */
#include "error_file.h"

#include <charconv>

void AppendGeneral(std::string& out, double value, int precision) {
    char buffer[64];  // sign, 17 digits, point, exponent: far below 64
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, precision);
    // to_chars writes no terminating null; result.ptr marks the end.
    out.append(buffer, result.ptr);
}

std::string ErrorFileContent(const Curve<double>& errPattern) {
    std::string content(ErrorFileHeader);
    content += "\r\n";
    for (const CurvePoint<double>& point : errPattern) {
        AppendGeneral(content, static_cast<double>(point.speed), 9);
        content += ',';
        AppendGeneral(content, point.value, 17);
        content += "\r\n";
    }
    return content;
}
