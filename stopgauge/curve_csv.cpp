/*
 * Reads one value column of a CSV file into a curve, passing each line through the splitter and
 * two number conversions before its point is appended, and sorting once after the last line.
 */
#include "curve_csv.h"

#include <string>
#include <string_view>
#include <vector>

#include "line_reader.h"
#include "number_parse.h"
#include "std_errors.h"
#include "text_line.h"

namespace stopgauge {

bool ReadCurveColumn(const std::filesystem::path& path, Curve<double>& curve, std::size_t column) {
    curve.clear();
    LineReader<char> csv(path, Comments::Strip);
    if (!csv.IsOpen()) return false;
    csv.Skip();  // the header
    std::string line;
    std::vector<std::string_view> fields;
    // A read that fails cuts its line short: the lines before it are the last whole ones.
    while (csv.Next(line) && !csv.Failed()) {
        if (line.empty()) continue;
        SplitComma(line, fields, FieldsThrough(column));
        const std::string_view valueField = CheckedAt(fields, column);
        if (valueField.empty()) continue;
        // Field 0 is converted as float and the value as double, the types they are stored in.
        float speed;
        double value;
        if (ParseGeneral(fields[0], speed) != ParseStatus::Ok) continue;
        if (ParseGeneral(valueField, value) != ParseStatus::Ok) continue;
        curve.push_back({speed, value});
    }
    if (!curve.empty()) {
        SortCurve(curve);
        curve.shrink_to_fit();
    }
    // Skipped lines do not count as failure; only the reader's own error does.
    return !csv.Failed();
}

}  // namespace stopgauge
