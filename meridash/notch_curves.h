// Which curve of the notch data a lookup uses. A list without curves (a notch count of 0) acts as
// one empty curve, whose lookup gives the speed itself.
#pragma once

#include <cstdint>

#include "notch_data.h"

// Power notch 1 first; a notch above the number of curves takes the last one. notch > 0.
const FloatCurve& PowerNoLoadCurve(const NotchData& data, std::int32_t notch);

// The maximum brake current of the highest brake notch.
const FloatCurve& HighestBrakeMaxCurrentCurve(const NotchData& data);
