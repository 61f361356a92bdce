#include "curve_csv.h"

#include <string>
#include <vector>

#include "number_parse.h"
#include "std_errors.h"
#include "text_file.h"
#include "text_line.h"

namespace stopgauge {

bool ReadCurveColumn(const std::filesystem::path& path, Curve<double>& curve, std::size_t column) {
    curve.clear();
    std::vector<std::string> lines;
    if (!ReadByteLines(path, lines)) return false;
    std::vector<std::string> fields;
    for (std::size_t k = 1; k < lines.size(); ++k) {  // line 0 is the header
        std::string& line = lines[k];
        StripComment(line);
        if (line.empty()) continue;
        fields.clear();
        SplitComma(line, fields);
        const std::string& valueField = CheckedAt(fields, column);
        if (valueField.empty()) continue;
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
    return true;
}

}  // namespace stopgauge
