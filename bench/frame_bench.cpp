// One frame of each plug-in's core on the example train: Meridash with 0, 1 and 8 no-op detail
// modules (plain functions, so the chain's cost per module shows), Stopgauge idle and measuring.
#include <benchmark/benchmark.h>

#include "measurement.h"
#include "native_cab.h"
#include "noop_modules.h"

namespace {

const std::filesystem::path ExampleTrain = EXAMPLE_TRAIN;

VehicleState Running(int frame) {
    VehicleState state{};
    state.simulationTime = 16 * frame;
    state.location = 0.25 * frame;
    state.speed = 60.0f + static_cast<float>(frame % 40);
    state.brakeCylinderPressure = 50.0f;
    state.mainReservoirPressure = 780.0f;
    state.motorCurrent = 300.0f;
    return state;
}

void BM_MeridashFrame(benchmark::State& state) {
    native_cab::NativeCab meridash;
    meridash.modules = noop_modules::Make(static_cast<int>(state.range(0)));
    meridash.Load(ExampleTrain / "Notch" / "Notch.txt");
    meridash.SetVehicleSpec(7);
    meridash.SetReverser(1);
    meridash.SetPower(3);
    meridash.DoorClose();
    int frame = 0;
    for (auto _ : state) benchmark::DoNotOptimize(meridash.Elapse(Running(++frame)));
}
BENCHMARK(BM_MeridashFrame)->ArgName("modules")->Arg(0)->Arg(1)->Arg(8);

// The module calls alone: what the chain adds is the difference.
void BM_ModuleCallsAlone(benchmark::State& state) {
    const std::vector<DetailModule> modules = noop_modules::Make(static_cast<int>(state.range(0)));
    std::vector<std::int32_t> panel(256), sound(256);
    int frame = 0;
    for (auto _ : state) {
        const VehicleState vehicle = Running(++frame);
        for (const DetailModule& m : modules) benchmark::DoNotOptimize(m.Elapse(vehicle, panel.data(), sound.data()));
    }
}
BENCHMARK(BM_ModuleCallsAlone)->ArgName("modules")->Arg(1)->Arg(8);

void BM_StopgaugeFrame(benchmark::State& state) {
    StopgaugeState stopgauge;
    stopgauge.brakePattern = {{0, 0}, {10, 9.5}, {20, 27}, {40, 85.7}, {60, 176.2}, {80, 298.4}, {100, 441}};
    stopgauge.brakeNotches = 7;
    if (state.range(0) != 0) PressKey(stopgauge, MeasureKey);  // measuring: the train never stops here
    int frame = 0;
    for (auto _ : state) benchmark::DoNotOptimize(ElapseMeasurement(stopgauge, Running(++frame)));
}
BENCHMARK(BM_StopgaugeFrame)->ArgName("measuring")->Arg(0)->Arg(1);

}  // namespace
