/*
 * Plays short runs through the measurement, frame by frame, and checks the handles returned and
 * the points recorded. A frame stores speed and location, key 3 starts a measurement from those
 * stored values, and the following frames force the brake until one has speed zero. That frame
 * appends the start speed with the distance run minus the pattern distance. The order matters: a
 * frame must come before the key press to set the start.
 */
#include "measurement.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>

namespace {

VehicleState At(float speed, double location) {
    VehicleState vehicle{};
    vehicle.speed = speed;
    vehicle.location = location;
    return vehicle;
}

// The pattern distance is interpolated between these points: 80 at speed 40, 300 at speed 80. With
// 8 brake notches, 9 is the emergency position.
StopgaugeState WithPattern() {
    StopgaugeState state;
    state.brakePattern = {{0, 0}, {40, 80}, {80, 300}};
    state.brakeNotches = 8;
    return state;
}

TEST(Measurement, StopRecordsDistanceRunMinusPatternDistance) {
    // The start is at location 1000 with speed 80. Stopping at 1310 is a run of 310, minus 300
    // gives 10; stopping at 1290 gives -10.
    for (const auto& [stopAt, error] : {std::pair{1310.0, 10.0}, std::pair{1290.0, -10.0}}) {
        StopgaugeState state = WithPattern();
        ElapseMeasurement(state, At(80, 1000));
        PressKey(state, 3);
        ElapseMeasurement(state, At(30, 1200));
        EXPECT_TRUE(state.errPattern.empty());
        EXPECT_EQ(ElapseMeasurement(state, At(0, stopAt)).brake, 8);  // the stop frame still forces
        EXPECT_FALSE(state.measuring);
        ASSERT_EQ(state.errPattern.size(), 1u);
        EXPECT_EQ(state.errPattern[0].speed, 80.0f);
        EXPECT_EQ(state.errPattern[0].value, error);
        // The measurement has ended, so the driver's brake 0 passes again, and a further standing
        // frame adds no second point.
        EXPECT_EQ(ElapseMeasurement(state, At(0, stopAt)).brake, 0);
        EXPECT_EQ(state.errPattern.size(), 1u);
    }
}

TEST(Measurement, ForcesTheHighestServiceNotchAndPassesPowerAndReverser) {
    StopgaugeState state = WithPattern();
    state.driverPower = -3;
    state.driverReverser = -1;
    state.driverBrake = 2;
    Handles idle = ElapseMeasurement(state, At(50, 0));
    EXPECT_EQ(idle.brake, 2);
    EXPECT_EQ(idle.power, -3);
    EXPECT_EQ(idle.reverser, -1);
    PressKey(state, 3);
    // Any position but 9 is replaced by 8, even those outside the range of the handle, 10 and -1.
    for (const std::int32_t driverBrake : {0, 3, 8, 10, -1}) {
        state.driverBrake = driverBrake;
        const Handles h = ElapseMeasurement(state, At(40, 10));
        EXPECT_EQ(h.brake, 8) << driverBrake;
        EXPECT_EQ(h.power, -3);
        EXPECT_EQ(h.reverser, -1);
        EXPECT_EQ(h.auxCommand, 0);
    }
}

TEST(Measurement, EmergencyPositionPassesAndDefersTheStop) {
    StopgaugeState state = WithPattern();
    ElapseMeasurement(state, At(40, 100));
    PressKey(state, 3);
    state.driverBrake = 9;
    EXPECT_EQ(ElapseMeasurement(state, At(20, 150)).brake, 9);
    // With the handle in position 9 a standing frame does not end the measurement. The point is
    // recorded on the first standing frame with another position, from the location of that frame:
    // 175 - 100 = 75.
    EXPECT_EQ(ElapseMeasurement(state, At(0, 170)).brake, 9);
    EXPECT_TRUE(state.measuring);
    EXPECT_TRUE(state.errPattern.empty());
    state.driverBrake = 4;
    EXPECT_EQ(ElapseMeasurement(state, At(0, 175)).brake, 8);
    ASSERT_EQ(state.errPattern.size(), 1u);
    EXPECT_EQ(state.errPattern[0].value, 75.0 - 80.0);
}

TEST(Measurement, OnlyAnExactZeroIsAStop) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float tiny = std::numeric_limits<float>::denorm_min();
    for (const float speed : {-0.0f, 0.0f, nan, tiny, -tiny}) {
        StopgaugeState state = WithPattern();
        PressKey(state, 3);
        ElapseMeasurement(state, At(speed, 5));
        // -0.0f equals zero and counts as a stop. NaN is unequal to everything and the smallest
        // subnormal is not zero, so with these the measurement goes on.
        const bool stopped = speed == 0.0f;
        EXPECT_EQ(state.measuring, !stopped) << speed;
        EXPECT_EQ(state.errPattern.size(), stopped ? 1u : 0u) << speed;
    }
}

TEST(Measurement, KeysOtherThanB1AndASecondPressChangeNothing) {
    StopgaugeState state = WithPattern();
    ElapseMeasurement(state, At(60, 500));
    for (const std::int32_t key : {0, 2, 4, -3, 255}) PressKey(state, key);
    EXPECT_FALSE(state.measuring);
    PressKey(state, 3);
    ElapseMeasurement(state, At(40, 700));
    // The last frame was at speed 40 and location 700; a restart would have put these in place of
    // 60 and 500.
    PressKey(state, 3);  // keeps the running measurement's start
    EXPECT_EQ(state.startSpeed, 60.0f);
    EXPECT_EQ(state.startLocation, 500.0);
}

TEST(Measurement, StartBeforeAnyFrameAndWhileStanding) {
    StopgaugeState state = WithPattern();
    PressKey(state, 3);  // before any frame: speed 0, location 0
    ElapseMeasurement(state, At(0, 0));
    ASSERT_EQ(state.errPattern.size(), 1u);
    EXPECT_EQ(state.errPattern[0].speed, 0.0f);
    EXPECT_EQ(state.errPattern[0].value, 0.0);
    // Standing at a location: the next standing frame records at once.
    ElapseMeasurement(state, At(0, 42));
    PressKey(state, 3);
    ElapseMeasurement(state, At(0, 42));
    ASSERT_EQ(state.errPattern.size(), 2u);
    EXPECT_EQ(state.errPattern[1].value, 0.0);
}

TEST(Measurement, InitializeEndsWithoutAPoint) {
    StopgaugeState state = WithPattern();
    state.driverBrake = 1;
    ElapseMeasurement(state, At(40, 0));
    PressKey(state, 3);
    EXPECT_EQ(ElapseMeasurement(state, At(30, 10)).brake, 8);
    CancelMeasurement(state);
    // Without the cancel, this standing frame would record a point and still return 8. Now the
    // driver's own notch comes back.
    EXPECT_EQ(ElapseMeasurement(state, At(0, 20)).brake, 1);
    EXPECT_TRUE(state.errPattern.empty());
}

TEST(Measurement, PatternEdgesAndRepeatedStartSpeeds) {
    // Without a pattern the pattern distance is the start speed itself.
    StopgaugeState empty;
    ElapseMeasurement(empty, At(60, 1000));
    PressKey(empty, 3);
    ElapseMeasurement(empty, At(0, 1250));
    ASSERT_EQ(empty.errPattern.size(), 1u);
    // The run is 250 and the start speed 60, so 250 - 60 = 190.
    EXPECT_EQ(empty.errPattern[0].value, 190.0);

    // Backwards: a negative start speed extends the first segment below the table.
    StopgaugeState state = WithPattern();
    // The first segment rises by 2 per unit of speed, so -20 gives a pattern distance of -40. The
    // runs cover 60 - 100 = -40 and 61 - 100 = -39, giving errors of 0 and 1. Both points stay,
    // although the start speed is the same.
    for (int run = 0; run < 2; ++run) {
        ElapseMeasurement(state, At(-20, 100));
        PressKey(state, 3);
        ElapseMeasurement(state, At(-0.0f, 60 + run));
    }
    ASSERT_EQ(state.errPattern.size(), 2u);
    EXPECT_EQ(state.errPattern[0].speed, -20.0f);
    EXPECT_EQ(state.errPattern[0].value, -40.0 - (-40.0));
    EXPECT_EQ(state.errPattern[1].value, -39.0 - (-40.0));  // appended in order of recording
}

TEST(Measurement, EmergencyPositionWithoutVehicleSpecAndAtTheIntegerLimit) {
    StopgaugeState state;  // no SetVehicleSpec: notch 0 is forced, 1 is the emergency position
    PressKey(state, 3);
    state.driverBrake = 1;
    EXPECT_EQ(ElapseMeasurement(state, At(10, 0)).brake, 1);
    state.driverBrake = 2;
    EXPECT_EQ(ElapseMeasurement(state, At(10, 0)).brake, 0);

    state.brakeNotches = std::numeric_limits<std::int32_t>::max();  // emergency wraps around
    state.driverBrake = std::numeric_limits<std::int32_t>::min();
    // The highest notch plus one wraps to the lowest integer, so this handle position counts as
    // emergency and passes; otherwise the forced notch, the integer maximum, would come back.
    EXPECT_EQ(ElapseMeasurement(state, At(10, 0)).brake, std::numeric_limits<std::int32_t>::min());
}

}  // namespace
