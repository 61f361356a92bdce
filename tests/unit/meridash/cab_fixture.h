// Shared pieces of the cab model tests: a small train's curves, frame inputs and a scripted
// random source.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "cab_inputs.h"
#include "notch_data.h"

// Power no-load current 20 + notch at every speed (three notches), brake no-load current 10 at
// every speed, highest brake notch's maximum current 300 up to speed 30, then falling to 150 at 60.
inline NotchData SmallTrain() {
    NotchData data;
    data.powerNotchCount = 3;
    for (float notch = 1; notch <= 3; ++notch) data.powerNoLoadCurves.push_back({{0, 20 + notch}, {100, 20 + notch}});
    data.brakeNotchCount = 2;
    data.brakeNoLoadCurve = {{0, 10}, {100, 10}};
    data.brakeMaxCurrentCurves = {{{0, 999}, {100, 999}}, {{0, 300}, {30, 300}, {60, 150}}};
    return data;
}

inline CabInputs Frame(float speed, float motorCurrent, std::int32_t power = 0, std::int32_t brake = 0) {
    CabInputs in{};
    in.vehicle.speed = speed;
    in.vehicle.motorCurrent = motorCurrent;
    in.output.power = power;
    in.output.brake = brake;
    in.driverPower = power;
    return in;
}

// Yields its values in turn, starting over after the last.
struct ScriptedRandom {
    std::vector<std::uint32_t> values;
    std::size_t draws = 0;
    std::uint32_t operator()() { return values.at(draws++ % values.size()); }
};
