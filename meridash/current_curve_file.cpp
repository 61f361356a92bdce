#include "current_curve_file.h"

#include <string>

#include "number_parse.h"
#include "std_errors.h"
#include "text_file.h"
#include "text_line.h"

namespace {

// Calls row(fields) for every data row: the header line is skipped, and so is a line that is
// empty once its comment is cut. The line is not trimmed as a whole, so a line of spaces is a
// row with one empty field.
template <class Row>
void ForEachRow(const std::filesystem::path& curveFile, Row&& row) {
    std::vector<std::wstring> lines;
    if (!ReadUtf8Lines(curveFile, lines)) return;
    std::vector<std::wstring> fields;
    for (std::size_t i = 1; i < lines.size(); ++i) {
        StripComment(lines[i]);
        if (lines[i].empty()) continue;
        fields.clear();
        SplitComma(lines[i], fields);
        row(fields);
    }
}

// The speed is converted first, so a bad speed reports before a bad value.
CurvePoint<float> ReadPoint(const std::wstring& speed, const std::wstring& value) {
    const float s = StringToFloat(speed);
    return {s, StringToFloat(value)};
}

void Finish(FloatCurve& curve) {
    if (curve.empty()) return;
    SortCurve(curve);
    curve.shrink_to_fit();
}

}  // namespace

void ReadNotchCurves(const std::filesystem::path& curveFile, std::vector<FloatCurve>& curves,
                     const std::vector<std::size_t>& columns) {
    curves.clear();
    curves.resize(columns.size());
    ForEachRow(curveFile, [&](const std::vector<std::wstring>& fields) {
        for (std::size_t k = 0; k < columns.size(); ++k) {
            const std::size_t c = columns[k];
            if (c < fields.size() && !fields[c].empty()) curves[k].push_back(ReadPoint(fields[0], fields[c]));
        }
    });
    for (FloatCurve& curve : curves) Finish(curve);
    curves.shrink_to_fit();
}

void ReadCurveColumn(const std::filesystem::path& curveFile, FloatCurve& curve, std::size_t column) {
    curve.clear();
    ForEachRow(curveFile, [&](const std::vector<std::wstring>& fields) {
        const std::wstring& cell = CheckedAt(fields, column);
        if (!cell.empty()) curve.push_back(ReadPoint(fields[0], cell));
    });
    Finish(curve);
}
