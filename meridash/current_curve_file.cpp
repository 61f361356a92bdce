#include "current_curve_file.h"

#include <algorithm>
#include <string>
#include <string_view>

#include "line_reader.h"
#include "number_parse.h"
#include "std_errors.h"
#include "text_line.h"

namespace {

using Fields = std::vector<std::wstring_view>;

// Calls row(fields) for every data row, split into at most `maxFields` fields: the header line
// is skipped, and so is a line that is empty once its comment is cut. The line is not trimmed as
// a whole, so a line of spaces is a row with one empty field.
template <class Row>
void ForEachRow(const std::filesystem::path& curveFile, std::size_t maxFields, Row&& row) {
    LineReader<wchar_t> reader(curveFile, Comments::Strip);
    if (!reader.Skip()) return;
    std::wstring line;
    Fields fields;
    while (reader.Next(line)) {
        if (line.empty()) continue;
        SplitComma(line, fields, maxFields);
        row(fields);
    }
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
    const std::size_t lastColumn = columns.empty() ? 0 : *std::max_element(columns.begin(), columns.end());
    // With ascending columns a row's loop ends at its first column beyond the row, so a short row
    // costs what it holds however many notches there are.
    const bool ascending = std::is_sorted(columns.begin(), columns.end());
    ForEachRow(curveFile, FieldsThrough(lastColumn), [&](const Fields& fields) {
        bool haveSpeed = false;
        float speed = 0;
        for (std::size_t k = 0; k < columns.size(); ++k) {
            const std::size_t c = columns[k];
            if (c >= fields.size()) {
                if (ascending) break;
                continue;
            }
            if (fields[c].empty()) continue;
            // The speed is converted before the first value, so a bad speed reports first; it
            // converts the same for every cell of the row.
            if (!haveSpeed) speed = StringToFloat(fields[0]);
            haveSpeed = true;
            curves[k].push_back({speed, StringToFloat(fields[c])});
        }
    });
    for (FloatCurve& curve : curves) Finish(curve);
    curves.shrink_to_fit();
}

void ReadCurveColumn(const std::filesystem::path& curveFile, FloatCurve& curve, std::size_t column) {
    curve.clear();
    ForEachRow(curveFile, FieldsThrough(column), [&](const Fields& fields) {
        const std::wstring_view cell = CheckedAt(fields, column);
        if (cell.empty()) return;
        const float speed = StringToFloat(fields[0]);
        curve.push_back({speed, StringToFloat(cell)});
    });
    Finish(curve);
}
