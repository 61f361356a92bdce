// Params files: the notch count of the "RequiredNotch_Up" line and the value of the
// "JerkRegulation_Down" line. Only the first line that begins with a key counts.
#pragma once

#include <cstdint>
#include <filesystem>
#include <vector>

#include "notch_data.h"

// Notch count = fields of the line minus one; without the line (or the file) the largest
// value. Stores the count first, then sizes `curves` to it: the largest value makes that
// fail with length_error "vector too long".
void ReadRequiredNotchUp(const std::filesystem::path& paramsFile, std::uint64_t& notchCount,
                         std::vector<FloatCurve>& curves);
// The brake side only stores the count.
void ReadRequiredNotchUp(const std::filesystem::path& paramsFile, std::uint64_t& notchCount);

// The line's last field as a float. No line: out_of_range "invalid vector subscript"; a field
// that does not convert: the errors of StringToFloat.
float ReadJerkRegulationDown(const std::filesystem::path& paramsFile);
