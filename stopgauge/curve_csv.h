// Stopgauge's reader of its two tables, "AtsKvPattern.csv" and "AtsKvErrPattern.csv".
#pragma once

#include <cstddef>
#include <filesystem>

#include "curve.h"

namespace stopgauge {

// Replaces `curve` with the file's points (field 0 as the speed, field `column` as the value),
// sorted stably by speed. Bytes are read as they are: the header line is skipped, comments cut,
// fields split at ',' and trimmed of ASCII white space. True when the file was read to its end.
// A missing or unreadable file gives an empty curve and the result false; a read that fails on
// the way gives the points of the lines read whole before it, sorted, and false. A line whose
// value field is empty, or whose numbers do not convert, is skipped; a line with too few fields
// throws out_of_range "invalid vector subscript", leaving the points read before it in file order.
bool ReadCurveColumn(const std::filesystem::path& path, Curve<double>& curve, std::size_t column);

}  // namespace stopgauge
