// Meridash's current-curve CSV files: line 1 is a header, then rows "speed, current of notch 1,
// current of notch 2, ...". An empty cell gives no point; rows may come in any order of speed.
#pragma once

#include <cstddef>
#include <filesystem>
#include <vector>

#include "notch_data.h"

// Replaces `curves` with one curve per column number, curve k from column columns[k]. A row
// without that column adds nothing to its curve. A missing file gives empty curves.
void ReadNotchCurves(const std::filesystem::path& curveFile, std::vector<FloatCurve>& curves,
                     const std::vector<std::size_t>& columns);

// Replaces `curve` with the points of one column. Unlike ReadNotchCurves, a row without that
// column is an error: out_of_range "invalid vector subscript".
void ReadCurveColumn(const std::filesystem::path& curveFile, FloatCurve& curve, std::size_t column);
