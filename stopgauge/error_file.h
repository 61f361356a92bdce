// The content of the error file "AtsKvErrPattern.csv" as Dispose writes it.
#pragma once

#include <string>
#include <string_view>

#include "curve.h"

// "ATS-KV用ブレーキパターン誤差ファイル" in Shift_JIS, without a byte-order mark.
inline constexpr std::string_view ErrorFileHeader =
    "ATS-KV\x97\x70\x83\x75\x83\x8C\x81\x5B\x83\x4C\x83\x70\x83\x5E\x81\x5B\x83\x93\x8C\xEB\x8D\xB7"
    "\x83\x74\x83\x40\x83\x43\x83\x8B";

// Appends `value` in the general notation with `precision` significant digits, as printf's %.*g
// writes it ("1e+09", "-0", "0.10000000000000001").
void AppendGeneral(std::string& out, double value, int precision);

// The header and one line "speed,error" per point, in the curve's order, each ending in CR LF.
// Speeds get 9 and errors 17 significant digits, so every value reads back unchanged.
std::string ErrorFileContent(const Curve<double>& errPattern);
