// Every reader of a train folder's files holds its buffer, its current line and the points it
// keeps, whatever the file's size: the peak of live heap bytes while it reads a 64 MB file stays
// under 1 MB plus the points kept. Peak bytes are exact, so this is a test and not a timing.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "counting_new.h"
#include "curve_csv.h"
#include "current_curve_file.h"
#include "fixture_folder.h"
#include "meridash/error_of.h"
#include "notch_file.h"
#include "params_file.h"

namespace {

constexpr std::size_t FileBytes = 64 << 20;
constexpr std::size_t Allowance = 1 << 20;

// `head`, then `unit` repeated until the file holds FileBytes, then `tail`.
std::filesystem::path WriteBig(const FixtureFolder& folder, const char* name, const std::string& head,
                               const std::string& unit, const std::string& tail = "") {
    const std::filesystem::path file = folder.path / name;
    std::ofstream out(file, std::ios::binary);
    out << head;
    std::string chunk;
    while (chunk.size() < (1 << 16)) chunk += unit;
    for (std::size_t written = head.size(); written < FileBytes; written += chunk.size()) out << chunk;
    out << tail;
    return file;
}

template <class Value>
std::size_t BytesOf(const Curve<Value>& curve) {
    return curve.size() * sizeof(CurvePoint<Value>);
}

struct Reader {
    const char* name;
    // Reads the file; returns the bytes of the points it kept and its outcome.
    std::function<std::size_t(const std::filesystem::path&, std::string&)> read;
};

const Reader Readers[] = {
    {"ReadRequiredNotchUp",
     [](const std::filesystem::path& file, std::string& outcome) {
         std::uint64_t count = 0;
         outcome = ErrorOf([&] { ReadRequiredNotchUp(file, count); });
         outcome += ", count " + std::to_string(count);
         return std::size_t{0};
     }},
    {"ReadJerkRegulationDown",
     [](const std::filesystem::path& file, std::string& outcome) {
         float jerk = 0;
         outcome = ErrorOf([&] { jerk = ReadJerkRegulationDown(file); });
         outcome += ", jerk " + std::to_string(jerk);
         return std::size_t{0};
     }},
    {"ParseNotchFile",
     [](const std::filesystem::path& file, std::string& outcome) {
         NotchData data;
         outcome = ErrorOf([&] { ParseNotchFile(data, file); });
         return std::size_t{0};
     }},
    {"ReadNotchCurves",
     [](const std::filesystem::path& file, std::string& outcome) {
         std::vector<FloatCurve> curves;
         outcome = ErrorOf([&] { ReadNotchCurves(file, curves, {1, 2, 3}); });
         return BytesOf(curves[0]) + BytesOf(curves[1]) + BytesOf(curves[2]);
     }},
    {"ReadCurveColumn",
     [](const std::filesystem::path& file, std::string& outcome) {
         FloatCurve curve;
         outcome = ErrorOf([&] { ReadCurveColumn(file, curve, 1); });
         return BytesOf(curve);
     }},
    {"stopgauge::ReadCurveColumn",
     [](const std::filesystem::path& file, std::string& outcome) {
         Curve<double> curve;
         outcome = ErrorOf([&] { stopgauge::ReadCurveColumn(file, curve, 1); });
         return BytesOf(curve);
     }},
};

// While an array of points grows it holds up to twice its points, and as it moves to a larger
// block (or is trimmed) the old block is live beside the new one: three times the points at most.
constexpr std::size_t GrowthFactor = 3;

void ExpectBoundedPeak(const std::filesystem::path& file, const char* fileName, const Reader& reader) {
    std::size_t kept = 0;
    std::string outcome;
    const std::size_t peak = PeakHeapBytesDuring([&] { kept = reader.read(file, outcome); });
    EXPECT_LT(peak, Allowance + GrowthFactor * kept) << reader.name << " on " << fileName << " (" << outcome
                                                     << "): peak " << peak << " bytes, points " << kept;
}

TEST(ReaderMemory, BlankLinesAndALongCommentCostOnlyTheBuffer) {
    FixtureFolder folder;
    const auto blank = WriteBig(folder, "blank.txt", "", "\r\n");
    const auto comment = WriteBig(folder, "comment.txt", "speed,1\n;", "a long comment, ");
    for (const Reader& reader : Readers) {
        ExpectBoundedPeak(blank, "blank lines", reader);
        ExpectBoundedPeak(comment, "a long comment line", reader);
    }
}

TEST(ReaderMemory, RowsCostThePointsTheyAdd) {
    FixtureFolder folder;
    const auto rows = WriteBig(folder, "rows.csv", "speed,1\r\n", "1,2\r\n");
    for (const Reader& reader : Readers) ExpectBoundedPeak(rows, "rows of 1,2", reader);
}

// A Params reader stops at its key line: a long line after it is never read.
TEST(ReaderMemory, ParamsReadersStopAtTheirKeyLine) {
    FixtureFolder folder;
    const auto params = WriteBig(folder, "Params.txt", "RequiredNotch_Up,1,2\r\nJerkRegulation_Down,5\r\n", "junk ");
    for (const Reader& reader : {Readers[0], Readers[1]}) {
        std::string outcome;
        const std::size_t peak = PeakHeapBytesDuring([&] { reader.read(params, outcome); });
        EXPECT_LT(peak, Allowance) << reader.name;
        EXPECT_EQ(outcome, reader.name == Readers[0].name ? "none, count 2" : "none, jerk 5.000000");
    }
}

}  // namespace
