// The motor-current curves of the train, read at Load from Notch\Notch.txt and the files it
// names; read-only afterwards.
#pragma once

#include <cstdint>
#include <filesystem>
#include <vector>

#include "curve.h"

using FloatCurve = Curve<float>;

struct NotchData {
    std::int32_t section = 0;  // of Notch.txt while parsing: 0 none, 1 [Power], 2 [Brake]
    std::filesystem::path powerParamsPath;
    std::filesystem::path powerNoLoadCurrentPath;
    std::filesystem::path brakeParamsPath;
    std::filesystem::path brakeMaxCurrentPath;
    std::filesystem::path brakeNoLoadCurrentPath;
    std::uint64_t powerNotchCount = 0;
    float powerJerkRegulationDown = 50.0f;
    std::vector<FloatCurve> powerNoLoadCurves;     // [k]: power notch k + 1
    std::uint64_t brakeNotchCount = 0;
    float brakeJerkRegulationDown = 50.0f;
    FloatCurve brakeNoLoadCurve;
    std::vector<FloatCurve> brakeMaxCurrentCurves;  // [k]: brake notch k + 1
};

// The one record of the library, built on the first call.
NotchData& GetNotchData();

// Parses the settings file, then reads the notch counts, the current curves and, last, the
// JerkRegulation_Down values. An error of a reader ends it at once and leaves what the earlier
// steps stored.
void LoadNotchData(NotchData& data, const std::filesystem::path& notchFile);
