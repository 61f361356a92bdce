// Meridash's frame driven by arbitrary calls: vehicle states of any bytes (NaN, infinities, huge
// and negative times), any handle positions, key indices and Shift states, the P key, doors,
// vehicle specs, and up to three detail modules returning any handles. The first byte picks the
// curve data: the example train's, or curves made from the input (any notch counts, any values).
#include <array>
#include <cstddef>
#include <cstdint>

#include "frame_input.h"
#include "fuzz_outcome.h"
#include "native_cab.h"

namespace {

std::array<Handles, 3> scripted{};

template <int N>
Handles ScriptedElapse(VehicleState, std::int32_t* panel, std::int32_t* sound) {
    panel[N] = 1;
    sound[N] = SoundUnchanged;
    return scripted[N];
}
void SetHandle(std::int32_t) {}

// Load's one random value, taken from the input.
struct FixedDraw {
    std::uint32_t value;
    std::uint32_t operator()() const { return value; }
};

template <int N>
DetailModule ScriptedModule() {
    DetailModule module;
    module.moduleHandle = &scripted[N];
    module.Elapse = &ScriptedElapse<N>;
    module.SetPower = module.SetBrake = module.SetReverser = &SetHandle;
    return module;
}

const NotchData& ExampleTrain() {
    static const NotchData data = [] {
        NotchData d;
        LoadNotchData(d, std::filesystem::path(EXAMPLE_TRAIN) / "Notch" / "Notch.txt");
        return d;
    }();
    return data;
}

FloatCurve CurveFrom(FrameInput& in) {
    FloatCurve curve(in.Byte() % 5);
    for (auto& point : curve) point = {in.Value<float>(), in.Value<float>()};
    SortCurve(curve);
    return curve;
}

NotchData CurvesFrom(FrameInput& in) {
    NotchData d;
    d.powerNotchCount = in.Byte() % 6;
    d.brakeNotchCount = in.Byte() % 9;
    for (std::uint64_t k = 0; k < d.powerNotchCount; ++k) d.powerNoLoadCurves.push_back(CurveFrom(in));
    for (std::uint64_t k = 0; k < d.brakeNotchCount; ++k) d.brakeMaxCurrentCurves.push_back(CurveFrom(in));
    d.brakeNoLoadCurve = CurveFrom(in);
    return d;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
    FrameInput in(bytes, size);
    const std::uint8_t setup = in.Byte();
    native_cab::NativeCab meridash;
    meridash.data = (setup & 1) ? CurvesFrom(in) : ExampleTrain();
    const DetailModule modules[] = {ScriptedModule<0>(), ScriptedModule<1>(), ScriptedModule<2>()};
    meridash.modules.assign(modules, modules + (setup >> 1) % 4);
    scripted = {};
    FixedDraw loadDraw{in.Value<std::uint32_t>()};
    meridash.Start(loadDraw);

    VehicleState steady{};
    while (!in.Empty()) {
        switch (in.Byte() % 13) {
            case 0: {
                const VehicleState state = in.Value<VehicleState>();
                const Handles h = meridash.Elapse(state, in.Byte() & 1);
                Require(h.auxCommand == 0, "aux command not 0");
                break;
            }
            case 1: {  // a plausible frame: time moves on by a small step
                steady.simulationTime = WrappingAdd(steady.simulationTime, in.Byte());
                steady.speed = static_cast<float>(in.Byte());
                steady.brakeCylinderPressure = static_cast<float>(in.Value<std::uint16_t>() % 800);
                steady.mainReservoirPressure = static_cast<float>(in.Value<std::uint16_t>() % 900);
                steady.motorCurrent = static_cast<float>(in.Value<std::int16_t>() % 1000);
                meridash.Elapse(steady, false);
                break;
            }
            case 2: meridash.SetPower(in.Value<std::int32_t>()); break;
            case 3: meridash.SetBrake(in.Value<std::int32_t>()); break;
            case 4: meridash.SetReverser(in.Value<std::int32_t>()); break;
            case 5: {
                const std::int32_t key = in.Value<std::int32_t>();
                meridash.KeyDown(key, in.Byte() & 1);
                break;
            }
            case 6: {  // one of the switch keys
                const std::int32_t key = 5 + in.Byte() % 5;
                meridash.KeyDown(key, in.Byte() & 1);
                break;
            }
            case 7: meridash.KeyUp(in.Value<std::int32_t>()); break;
            case 8: meridash.KeyUp(5 + in.Byte() % 5); break;
            case 9: meridash.DoorOpen(); break;
            case 10: meridash.DoorClose(); break;
            case 11: meridash.SetVehicleSpec(in.Value<std::int32_t>()); break;
            case 12: scripted[in.Byte() % 3] = in.Value<Handles>(); break;
        }
    }
    return 0;
}
