// After its first frames, a frame of either plug-in allocates nothing: not with changing vehicle
// states, handles and keys, not during a measurement, not with a chain of detail modules.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "counting_new.h"
#include "measurement.h"
#include "module_chain.h"
#include "native_cab.h"

namespace {

constexpr int WarmUpFrames = 3;
constexpr int SteadyFrames = 5000;

VehicleState Moving(int frame) {
    VehicleState state{};
    state.simulationTime = 1000 + 16 * frame;
    state.location = 0.25 * frame;
    state.speed = 60.0f + static_cast<float>(frame % 50);
    state.brakeCylinderPressure = static_cast<float>(frame % 400);
    state.mainReservoirPressure = 780.0f;
    state.motorCurrent = static_cast<float>(frame % 600) - 300.0f;
    return state;
}

TEST(CountingNew, CountsWhatTheProgramAllocates) {
    static std::string kept;
    EXPECT_GE(AllocationsDuring([] { kept.assign(100, 'x'); }), 1u);
}

// Modules made of plain functions whose results change every frame, so the chain hands values on.
template <int N>
Handles ChangingElapse(VehicleState state, std::int32_t* panel, std::int32_t* sound) {
    panel[N] = state.simulationTime;
    sound[N] = 2;
    return {state.simulationTime % (N + 2), N % 3, 1, 0};
}
void SetHandle(std::int32_t) {}

template <int N>
DetailModule ChangingModule() {
    DetailModule module;
    module.moduleHandle = reinterpret_cast<void*>(N + 1);
    module.Elapse = N == 3 ? nullptr : &ChangingElapse<N>;  // one module without Elapse
    module.SetPower = &SetHandle;
    module.SetBrake = &SetHandle;
    module.SetReverser = &SetHandle;
    return module;
}

TEST(SteadyFrameAllocation, ModuleChainWithAndWithoutModules) {
    std::vector<std::int32_t> panel(256), sound(256);
    std::vector<DetailModule> none;
    std::vector<DetailModule> eight = {ChangingModule<0>(), ChangingModule<1>(), ChangingModule<2>(),
                                       ChangingModule<3>(), ChangingModule<4>(), ChangingModule<5>(),
                                       ChangingModule<6>(), ChangingModule<7>()};
    for (std::vector<DetailModule>* modules : {&none, &eight}) {
        ModuleChain chain;
        DriverHandles driver{2, 0, 1};
        for (int frame = 0; frame < WarmUpFrames; ++frame) {
            ElapseModules(*modules, chain, driver, Moving(frame), panel.data(), sound.data());
        }
        const std::size_t allocations = AllocationsDuring([&] {
            for (int frame = WarmUpFrames; frame < SteadyFrames; ++frame) {
                driver.brake = frame % 9;
                ElapseModules(*modules, chain, driver, Moving(frame), panel.data(), sound.data());
            }
        });
        EXPECT_EQ(allocations, 0u) << modules->size() << " modules";
    }
}

// The whole frame of Meridash on the example train, with the driver and the keys at work: power,
// brake, reverser, the four switch keys, the key-9 brake mode, the doors, the P key.
TEST(SteadyFrameAllocation, MeridashWholeFrameWithAndWithoutModules) {
    for (const int moduleCount : {0, 8}) {
        native_cab::NativeCab meridash;
        if (moduleCount > 0) {
            meridash.modules = {ChangingModule<0>(), ChangingModule<1>(), ChangingModule<2>(), ChangingModule<3>(),
                                ChangingModule<4>(), ChangingModule<5>(), ChangingModule<6>(), ChangingModule<7>()};
        }
        meridash.Load(std::filesystem::path(EXAMPLE_TRAIN) / "Notch" / "Notch.txt");
        meridash.SetVehicleSpec(7);
        meridash.SetReverser(1);
        for (int frame = 0; frame < WarmUpFrames; ++frame) meridash.Elapse(Moving(frame));
        const std::size_t allocations = AllocationsDuring([&] {
            for (int frame = WarmUpFrames; frame < SteadyFrames; ++frame) {
                if (frame % 100 == 0) meridash.SetPower(frame / 100 % 5);
                if (frame % 70 == 0) meridash.SetBrake(frame / 70 % 9);
                if (frame % 300 == 0) meridash.KeyDown(5 + frame / 300 % 5, frame % 600 == 0);
                if (frame % 300 == 10) meridash.KeyUp(5 + frame / 300 % 5);
                if (frame % 1000 == 0) meridash.DoorOpen();
                if (frame % 1000 == 50) meridash.DoorClose();
                meridash.Elapse(Moving(frame), frame % 777 == 0);
            }
        });
        EXPECT_EQ(allocations, 0u) << moduleCount << " modules";
    }
}

TEST(SteadyFrameAllocation, StopgaugeIdleAndMeasuring) {
    StopgaugeState state;
    state.brakePattern = {{0, 0}, {40, 80}, {80, 300}};
    state.brakeNotches = 8;
    for (int frame = 0; frame < WarmUpFrames; ++frame) ElapseMeasurement(state, Moving(frame));
    const std::size_t allocations = AllocationsDuring([&] {
        for (int frame = WarmUpFrames; frame < SteadyFrames; ++frame) {
            if (frame == SteadyFrames / 2) PressKey(state, MeasureKey);  // measuring from here on
            state.driverBrake = frame % 10;                               // 9 is the emergency brake
            ElapseMeasurement(state, Moving(frame));
        }
    });
    EXPECT_TRUE(state.measuring);
    EXPECT_EQ(allocations, 0u);
}

}  // namespace
