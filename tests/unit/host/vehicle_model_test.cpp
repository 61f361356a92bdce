/*
 * Drives a VehicleBody through AdvanceVehicle in 20 ms steps and checks the speed, distance, motor
 * current, brake pressures and compressor that result. The body carries its state from one step to
 * the next, so tests build a situation by calling Hold several times with different handles, and
 * the order of those calls matters. Many expected values are a rate multiplied by the time held:
 * effort, brake build-up, pressure change or leak. The last test checks steps of zero or less and
 * the copy into VehicleState.
 */
#include "vehicle_model.h"

#include <gtest/gtest.h>

namespace {

// Power notches come first here and brake notches second, the reverse of Handles: notch 5 is full
// power, notch 8 the full service brake, and 9 already the emergency position.
constexpr TrainSetup Train{5, 8};
constexpr std::int32_t Step = 20;

Handles Notches(std::int32_t brake, std::int32_t power, std::int32_t reverser) { return Handles{brake, power, reverser, 0}; }

// Runs the handles for `ms` of simulation time.
void Hold(VehicleBody& body, const Handles& h, std::int32_t ms) {
    // Takes 50 steps for 1000 ms; a time that is not a multiple of Step would run over its end.
    for (std::int32_t t = 0; t < ms; t += Step) AdvanceVehicle(body, h, Train, Step);
}

TEST(VehicleModel, FullPowerAcceleratesAtFullEffortThenAtConstantPower) {
    VehicleBody body;
    Hold(body, Notches(0, 5, 1), 1000);
    // 3 km/h/s less a little running resistance.
    EXPECT_GT(body.speed, 2.9);
    EXPECT_LT(body.speed, 3.0);
    EXPECT_DOUBLE_EQ(body.motorCurrent, vehicle::MaxPowerCurrent);
    EXPECT_GT(body.location, 0.0);

    std::int32_t ms = 1000;
    while (body.speed < 80) {
        AdvanceVehicle(body, Notches(0, 5, 1), Train, Step);
        ms += Step;
    }
    // 13.3 s to 40 km/h at full effort, then 20 s more at constant power, slowed by resistance.
    EXPECT_GT(ms, 33000);
    EXPECT_LT(ms, 36000);
    // At constant power the effort falls as 1 / speed, so at 80 km/h, twice the 40 km/h where full
    // effort ends, half the current is left.
    EXPECT_NEAR(body.motorCurrent, vehicle::MaxPowerCurrent / 2, 2.0);

    VehicleBody half;
    Hold(half, Notches(0, 2, 1), 1000);
    EXPECT_NEAR(half.speed, 3.0 * 2 / 5, 0.05);
    EXPECT_DOUBLE_EQ(half.motorCurrent, vehicle::MaxPowerCurrent * 2 / 5);
}

TEST(VehicleModel, PowerNeedsTheReverserAndAReleasedBrake) {
    const struct {
        Handles handles;
        const char* what;
    } cases[] = {
        {Notches(0, 5, 0), "reverser neutral"},
        {Notches(1, 5, 1), "brake applied"},
        {Notches(0, 0, 1), "power off"},
        {Notches(0, -1, 1), "negative notch"},
    };
    for (const auto& c : cases) {
        VehicleBody body;
        Hold(body, c.handles, 2000);
        EXPECT_EQ(body.speed, 0.0) << c.what;
        EXPECT_EQ(body.location, 0.0) << c.what;
        EXPECT_EQ(body.motorCurrent, 0.0) << c.what;
    }
}

TEST(VehicleModel, ReverserBackwardsRunsBackwards) {
    VehicleBody body;
    Hold(body, Notches(0, 5, -1), 2000);
    EXPECT_LT(body.speed, -5.0);
    EXPECT_LT(body.location, 0.0);
    // The current's sign tells power from braking, not the direction of travel, so it is positive
    // here at a negative speed.
    EXPECT_GT(body.motorCurrent, 0.0);
    // Braking stops it at exactly 0 without turning it round.
    Hold(body, Notches(8, 0, -1), 5000);
    EXPECT_EQ(body.speed, 0.0);
}

TEST(VehicleModel, ServiceBrakeBuildsUpElectricAtSpeedThenAirAndStopsAtExactlyZero) {
    VehicleBody body;
    body.speed = 80;
    Hold(body, Notches(8, 0, 1), 1500);
    EXPECT_NEAR(body.motorCurrent, -vehicle::MaxBrakeCurrent / 2, 1e-9);  // half built up
    Hold(body, Notches(8, 0, 1), 1500);
    EXPECT_NEAR(body.motorCurrent, -vehicle::MaxBrakeCurrent, 1e-9);
    EXPECT_EQ(body.brakeCylinderPressure, 0.0);
    const double speed = body.speed;
    Hold(body, Notches(8, 0, 1), 1000);
    EXPECT_NEAR(speed - body.speed, vehicle::ServiceDeceleration + 0.14, 0.01);  // and resistance

    VehicleBody half;
    half.speed = 80;
    Hold(half, Notches(4, 0, 1), 3000);
    EXPECT_NEAR(half.motorCurrent, -vehicle::MaxBrakeCurrent / 2, 1e-9);

    double previous = body.location;
    int steps = 0;
    while (body.speed > 0) {
        AdvanceVehicle(body, Notches(8, 0, 1), Train, Step);
        ++steps;
        // 2000 steps are 40 s; the cap ends the test if the train never comes to rest.
        ASSERT_LT(steps, 2000);
        ASSERT_GE(body.location, previous);
        previous = body.location;
    }
    EXPECT_EQ(body.speed, 0.0);
    // From 80 km/h: 3 s of build-up, then about v^2 / 2a at 3.5 km/h/s, less some resistance.
    EXPECT_GT(body.location, 265.0);
    // In numbers: stopping from 22.2 m/s at 0.97 m/s² takes 254 m, the linear build-up adds about
    // 1.5 s at 22.2 m/s, or 33 m, and resistance takes a little off the 287 m.
    EXPECT_LT(body.location, 290.0);
    // At rest the air brake holds the whole notch and the train stays put.
    Hold(body, Notches(8, 0, 1), 3000);
    EXPECT_EQ(body.speed, 0.0);
    EXPECT_EQ(body.location, previous);
    EXPECT_DOUBLE_EQ(body.brakeCylinderPressure, vehicle::ServicePressure);
    EXPECT_EQ(body.motorCurrent, 0.0);
}

TEST(VehicleModel, PowerCutsOffABrakeStillReleasing) {
    VehicleBody body;
    Hold(body, Notches(8, 0, 1), 3000);
    AdvanceVehicle(body, Notches(0, 5, 1), Train, Step);
    EXPECT_EQ(body.brakeDemand, 0.0);
    EXPECT_GT(body.motorCurrent, 0.0);
    // The air in the cylinders holds the train until it has gone.
    EXPECT_EQ(body.speed, 0.0);
    // At 200 kPa/s the 440 kPa need 2.2 s to go, which leaves about 0.8 s of these 3 s to pull
    // away freely.
    Hold(body, Notches(0, 5, 1), 3000);
    EXPECT_EQ(body.brakeCylinderPressure, 0.0);
    EXPECT_GT(body.speed, 1.0);
}

TEST(VehicleModel, EmergencyIsAirOnlyAndStrongerOnceThePressureIsUp) {
    const std::int32_t emergencies[] = {9, 13};  // the emergency position, and a notch beyond it
    for (const std::int32_t notch : emergencies) {
        VehicleBody emergency;
        VehicleBody service;
        emergency.speed = service.speed = 60;
        Hold(emergency, Notches(notch, 0, 1), 3000);
        Hold(service, Notches(8, 0, 1), 3000);
        EXPECT_EQ(emergency.motorCurrent, 0.0) << notch;
        EXPECT_DOUBLE_EQ(emergency.brakeCylinderPressure, vehicle::EmergencyPressure) << notch;
        const double emergencyBefore = emergency.speed, serviceBefore = service.speed;
        Hold(emergency, Notches(notch, 0, 1), 1000);
        Hold(service, Notches(8, 0, 1), 1000);
        // Deceleration grows with pressure: 3.5 * 500 / 440 is about 3.98 km/h/s, against 3.5 for
        // the service brake. The 3 s before let both brakes build up fully, as the emergency
        // pressure needs 500 / 250 = 2 s.
        EXPECT_NEAR(emergencyBefore - emergency.speed, 3.5 * 500 / 440 + 0.07, 0.02) << notch;
        EXPECT_NEAR(serviceBefore - service.speed, 3.5 + 0.08, 0.02) << notch;
    }
}

TEST(VehicleModel, CylinderPressureFollowsTheDemandAtLimitedRates) {
    VehicleBody body;
    Hold(body, Notches(8, 0, 1), 1000);
    EXPECT_NEAR(body.brakeCylinderPressure, 440.0 / 3, 1e-9);  // a third built up
    Hold(body, Notches(4, 0, 1), 1000);
    EXPECT_NEAR(body.brakeCylinderPressure, 220.0, 1e-9);      // down to the half at once
    Hold(body, Notches(0, 0, 1), 500);
    EXPECT_NEAR(body.brakeCylinderPressure, 120.0, 1e-9);      // 200 kPa/s toward 0
    Hold(body, Notches(9, 0, 1), 1000);
    EXPECT_NEAR(body.brakeCylinderPressure, 370.0, 1e-9);      // 250 kPa/s toward 500
}

TEST(VehicleModel, ReservoirFeedsTheCylindersAndTheCompressorRefillsIt) {
    VehicleBody body;
    Hold(body, Notches(8, 0, 1), 3000);  // 0 -> 440 kPa draws 44 kPa, the leak 1.5 kPa
    EXPECT_NEAR(body.mainReservoirPressure, 780.0 - 44.0 - 1.5, 1e-9);
    EXPECT_FALSE(body.compressorRunning);

    // The cylinders are already full and draw nothing more, so only the leak of 0.5 kPa/s counts:
    // 700.5 - 1.0 = 699.5.
    body.mainReservoirPressure = 700.5;
    Hold(body, Notches(8, 0, 1), 2000);  // the leak alone takes it below 700
    EXPECT_TRUE(body.compressorRunning);
    Hold(body, Notches(8, 0, 1), 20000);
    EXPECT_FALSE(body.compressorRunning);
    EXPECT_LE(body.mainReservoirPressure, vehicle::CompressorStop);
    // Even if the leak ran for the whole 20 s, it would take only 10 kPa from 800, hence the bound
    // of 790.
    EXPECT_GT(body.mainReservoirPressure, 790.0);  // stopped at 800, since then only the leak
}

TEST(VehicleModel, StateCarriesTheBodyAndATimeStepOfZeroChangesNothing) {
    VehicleBody body;
    body.speed = 12.5;
    body.location = 1234.5;
    body.brakeCylinderPressure = 100;
    body.motorCurrent = -50;
    const VehicleBody before = body;
    AdvanceVehicle(body, Notches(0, 5, 1), Train, 0);
    AdvanceVehicle(body, Notches(0, 5, 1), Train, -20);
    EXPECT_EQ(body.speed, before.speed);
    EXPECT_EQ(body.location, before.location);

    const VehicleState state = MakeVehicleState(body, 4560);
    EXPECT_EQ(state.location, 1234.5);
    // These numbers are exact in float, so the narrowed fields can be compared without a
    // tolerance. The 780 is the body's starting pressure: the two calls above did not even apply
    // the leak.
    EXPECT_EQ(state.speed, 12.5f);
    EXPECT_EQ(state.simulationTime, 4560);
    EXPECT_EQ(state.brakeCylinderPressure, 100.0f);
    EXPECT_EQ(state.mainReservoirPressure, 780.0f);
    EXPECT_EQ(state.motorCurrent, -50.0f);
}

}  // namespace
