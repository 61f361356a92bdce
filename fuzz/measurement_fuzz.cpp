// Stopgauge's frame and key handling driven by arbitrary calls: vehicle states of any bytes (NaN,
// infinities, huge and negative values), any handle positions and key indices, any pattern.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "frame_input.h"
#include "fuzz_outcome.h"
#include "measurement.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FrameInput in(data, size);
    StopgaugeState state;
    const std::size_t patternPoints = in.Byte() % 8;
    // Up to seven points are read. Braces evaluate left to right, so the speed's four bytes come
    // before the value's eight. The points come in any order, hence the sort before the first
    // frame.
    for (std::size_t k = 0; k < patternPoints; ++k) state.brakePattern.push_back({in.Value<float>(), in.Value<double>()});
    SortCurve(state.brakePattern);
    // Every turn takes at least the selector byte, so the loop ends with the input; a value cut
    // short there is filled up with zeros.
    while (!in.Empty()) {
        switch (in.Byte() % 8) {
            case 0: {
                const VehicleState vehicle = in.Value<VehicleState>();
                // The point count and the measuring flag are taken just before the call, so a key
                // or cancel between frames cannot pass for a stop.
                const std::size_t points = state.errPattern.size();
                const bool wasMeasuring = state.measuring;
                const Handles h = ElapseMeasurement(state, vehicle);
                Require(h.power == state.driverPower && h.reverser == state.driverReverser && h.auxCommand == 0,
                        "power, reverser or aux command not the driver's");
                // With 2 points and measuring on before the frame, 3 are required if the frame
                // ended the measurement and 2 if it still runs.
                Require(state.errPattern.size() == points + (wasMeasuring && !state.measuring ? 1 : 0),
                        "a stop recorded no point, or a frame recorded one without a stop");
                break;
            }
            case 1: PressKey(state, in.Value<std::int32_t>()); break;
            // A random 32-bit key would hardly ever be this one, so it has a case of its own.
            case 2: PressKey(state, MeasureKey); break;
            case 3: CancelMeasurement(state); break;
            case 4: state.driverPower = in.Value<std::int32_t>(); break;
            case 5: state.driverBrake = in.Value<std::int32_t>(); break;
            case 6: state.driverReverser = in.Value<std::int32_t>(); break;
            case 7: state.brakeNotches = in.Value<std::int32_t>(); break;
        }
    }
    return 0;
}
