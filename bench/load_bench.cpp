// Reading the curve data: Meridash's Load of the example train's Notch folder, one current
// curve file of 100,000 rows, and a Load whose RequiredNotch_Up line declares a million notches
// beside a current-curve file of 20,000 one-field rows; Stopgauge's table reader on a file of
// 100,000 rows. Reported in bytes read per second.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "curve_csv.h"
#include "current_curve_file.h"
#include "notch_data.h"

namespace {

const std::filesystem::path ExampleTrain = EXAMPLE_TRAIN;

std::int64_t FolderBytes(const std::filesystem::path& folder) {
    std::int64_t bytes = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) bytes += static_cast<std::int64_t>(entry.file_size());
    return bytes;
}

// A file of `rows` rows of `columns` columns (a speed, then notch values) below the system's
// temporary folder, under the heading line of a curve file with 7 notches.
std::filesystem::path BigCurveFile(const char* name, int rows, int columns) {
    const std::filesystem::path file = std::filesystem::temp_directory_path() / name;
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << "Speed [km/h], B1, B2, B3, B4, B5, B6, B7\r\n";
    char line[160];
    for (int row = 0; row < rows; ++row) {
        const double speed = row * 0.0012;
        int at = std::snprintf(line, sizeof line, "%.4f", speed);
        for (int c = 1; c < columns; ++c) at += std::snprintf(line + at, sizeof line - at, ", %.1f", 30.0 * c + speed);
        out << line << "\r\n";
    }
    return file;
}

void BM_LoadExampleTrain(benchmark::State& state) {
    for (auto _ : state) {
        NotchData data;
        LoadNotchData(data, ExampleTrain / "Notch" / "Notch.txt");
        benchmark::DoNotOptimize(data.brakeMaxCurrentCurves.size());
    }
    state.SetBytesProcessed(state.iterations() * FolderBytes(ExampleTrain / "Notch"));
}
BENCHMARK(BM_LoadExampleTrain)->Unit(benchmark::kMicrosecond);

void BM_ReadNotchCurves100kRows(benchmark::State& state) {
    const std::filesystem::path file = BigCurveFile("meridash_bench_curve.csv", 100000, 8);
    const std::vector<std::size_t> columns = {1, 2, 3, 4, 5, 6, 7};
    for (auto _ : state) {
        std::vector<FloatCurve> curves;
        ReadNotchCurves(file, curves, columns);
        benchmark::DoNotOptimize(curves.data());
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(std::filesystem::file_size(file)));
    std::filesystem::remove(file);
}
BENCHMARK(BM_ReadNotchCurves100kRows)->Unit(benchmark::kMillisecond);

// Every row of one field against 1,000,000 declared columns: a row costs what it holds.
void BM_LoadMillionNotchesShortRows(benchmark::State& state) {
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / "meridash_bench_notch";
    std::filesystem::create_directories(folder);
    std::ofstream(folder / "Notch.txt") << "[Power]\nParams = Power.txt\nNoLoadCurrent = Power.csv\n"
                                           "[Brake]\nParams = Brake.txt\n";
    std::ofstream(folder / "Power.txt") << "RequiredNotch_Up" << std::string(1000000, ',') << "\nJerkRegulation_Down,50\n";
    std::ofstream(folder / "Brake.txt") << "RequiredNotch_Up,1,2\nJerkRegulation_Down,50\n";
    std::ofstream csv(folder / "Power.csv");
    csv << "Speed\n";
    for (int row = 0; row < 20000; ++row) csv << row % 10 << "\n";
    csv.close();
    for (auto _ : state) {
        NotchData data;
        LoadNotchData(data, folder / "Notch.txt");
        benchmark::DoNotOptimize(data.powerNoLoadCurves.size());
    }
    state.SetBytesProcessed(state.iterations() * FolderBytes(folder));
    std::filesystem::remove_all(folder);
}
BENCHMARK(BM_LoadMillionNotchesShortRows)->Unit(benchmark::kMillisecond);

void BM_StopgaugeTable100kRows(benchmark::State& state) {
    const std::filesystem::path file = BigCurveFile("stopgauge_bench_table.csv", 100000, 2);
    for (auto _ : state) {
        Curve<double> table;
        stopgauge::ReadCurveColumn(file, table, 1);
        benchmark::DoNotOptimize(table.data());
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(std::filesystem::file_size(file)));
    std::filesystem::remove(file);
}
BENCHMARK(BM_StopgaugeTable100kRows)->Unit(benchmark::kMillisecond);

}  // namespace
