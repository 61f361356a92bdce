/*
 * Drives the brake mode one frame at a time and checks the brake it sends, the pressure supplement
 * and the sounds of the release phase. The tests share one path: a helper builds the vehicle
 * state, ApplyBrakeMode changes the handles and the controls, and the test reads the result back.
 * Supplement, previous pressure and release times live in ControlsState and carry over from frame
 * to frame, so the order of the calls within a test matters.
 */
#include <gtest/gtest.h>

#include <climits>
#include <vector>

#include "brake_mode.h"
#include "written_sound_slots.h"

namespace {

constexpr std::int32_t EmergencyNotch = 9;

VehicleState State(float brakeCylinderPressure, float motorCurrent) {
    VehicleState state{};
    state.brakeCylinderPressure = brakeCylinderPressure;
    state.motorCurrent = motorCurrent;
    return state;
}

// One frame of the brake mode on a chain output; returns the brake it sends.
std::int32_t Frame(ControlsState& controls, float pressure, float motorCurrent, std::int32_t step,
                   Handles chain = {}) {
    // The chain parameter is a private copy that ApplyBrakeMode changes in place, so each call
    // starts from the handles given and only the controls remember earlier frames.
    ApplyBrakeMode(controls, State(pressure, motorCurrent), EmergencyNotch, step, chain);
    return chain.brake;
}

// What the next frame would write to a slot, consuming it (the first frame's stop is taken
// beforehand, so only requests show).
std::int32_t Take(ControlsState& controls, std::int32_t slot) {
    // Triggers and slots are parallel arrays: the index found in WrittenSoundSlots picks the
    // trigger. Reading clears the request, so a second read in the same frame would show nothing
    // new.
    for (std::size_t i = 0; i < WrittenSoundSlots.size(); ++i)
        if (WrittenSoundSlots[i] == slot) return TakeSoundCommand(controls.soundTriggers[i]);
    ADD_FAILURE() << "no slot " << slot;
    return 0;
}

// Reads each trigger once to use up its initial stop. Without this the first SoundUnchanged checks
// on 228 and 229 would see that stop instead.
ControlsState AfterFirstFrame() {
    ControlsState controls;
    for (SoundTrigger& trigger : controls.soundTriggers) TakeSoundCommand(trigger);
    return controls;
}

TEST(BrakeMode, RaisesTheChainBrakeWhileOn) {
    struct Case {
        std::int32_t brake, power;
        float motorCurrent;
        std::int32_t expected;
    };
    // With the emergency notch at 9 the added amount is 10: 3 + 10 = 13 and 7 + 10 = 17 under
    // electric braking. Without it, brakes 2 and 5 are lifted to exactly 10. INT_MAX + 10 wraps to
    // INT_MIN + 9.
    const Case cases[] = {
        {3, 0, -100, 13},  // electric braking: on top of the chain's brake
        {3, -1, -100, 10},  // negative chain power: raised to emergency + 1
        {2, 0, 0, 10},
        {5, 0, 0, 10},
        {6, 0, 0, 6},  // 6 or more stays
        {7, 0, 0, 7},
        {7, 3, -100, 17},
        {INT_MAX, 0, -1, INT_MIN + EmergencyNotch},  // a module's extreme notch wraps
    };
    for (const Case& c : cases) {
        ControlsState controls;
        controls.key9Switch = true;
        EXPECT_EQ(Frame(controls, 0, c.motorCurrent, 0, Handles{c.brake, c.power, 0, 0}), c.expected)
            << c.brake << " " << c.power << " " << c.motorCurrent;
    }
    // The switch is off here, so even a braking current of -100 leaves the chain's 3 untouched.
    ControlsState off;
    EXPECT_EQ(Frame(off, 0, -100, 50, Handles{3, 0, 0, 0}), 3);
}

TEST(BrakeMode, SupplementBuildsUpUnderElectricBrakingToTheLimitAndDecaysWhenOff) {
    ControlsState controls;
    controls.key9Switch = true;
    // Matches the pressure of the coming frames. Left lower, the first frame would count as a
    // pressure rise and eat up the supplement.
    controls.prevBrakeCylinderPressure = 300;
    // A frame of 50 adds 8, and the third one reaches the limit of 24, where it stays.
    for (float expected : {8.0f, 16.0f, 24.0f, 24.0f, 24.0f}) {
        Frame(controls, 300, -100, 50);
        EXPECT_FLOAT_EQ(controls.brakeSupplement, expected);
    }
    Frame(controls, 300, 0, 50);  // no electric braking: no build-up, and no decay while on
    EXPECT_FLOAT_EQ(controls.brakeSupplement, 24);

    controls.key9Switch = false;
    // A frame of 50 takes off 5 even though the motor current is still braking, because the switch
    // decides. The last step from 4 stops at 0 rather than going to -1.
    for (float expected : {19.0f, 14.0f, 9.0f, 4.0f, 0.0f, 0.0f}) {
        Frame(controls, 300, -100, 50);
        EXPECT_FLOAT_EQ(controls.brakeSupplement, expected);
        EXPECT_FLOAT_EQ(controls.prevBrakeSupplement, expected);
    }
}

// Decay is 5 per 50, so applying a step of -600000 directly would add 60000. The supplement must
// hold at 24 for that frame and go on falling with the next normal step.
TEST(BrakeMode, AClockThatJumpsBackDoesNotRaiseTheDecayingSupplement) {
    ControlsState controls;
    controls.brakeSupplement = 24;
    controls.prevBrakeCylinderPressure = 300;
    Frame(controls, 300, 0, -600000);  // ten minutes back
    EXPECT_FLOAT_EQ(controls.brakeSupplement, 24);
    Frame(controls, 300, 0, 50);
    EXPECT_FLOAT_EQ(controls.brakeSupplement, 19);
}

TEST(BrakeMode, ARiseOfTheCylinderPressureIsTakenOffTheSupplement) {
    ControlsState controls;
    controls.key9Switch = true;
    controls.prevBrakeCylinderPressure = 300;
    Frame(controls, 300, -100, 50);
    Frame(controls, 305, -100, 50);
    EXPECT_FLOAT_EQ(controls.brakeSupplement, 8 + 8 - 5);
    EXPECT_FLOAT_EQ(controls.prevBrakeCylinderPressure, 305);
    // The rise is 400 - 305 = 95, far more than the 11 built up so far plus another 8, so the
    // result is cut at 0 instead of turning negative.
    Frame(controls, 400, -100, 50);  // a rise beyond the supplement leaves it at 0
    EXPECT_EQ(controls.brakeSupplement, 0);
}

TEST(BrakeMode, ReleasePhaseStopsSound228OnSteadyPressureAndEndsWith229OnRisingPressure) {
    ControlsState controls = AfterFirstFrame();
    controls.key9Switch = true;
    controls.prevBrakeCylinderPressure = 300;
    // Three frames with the switch on fill the supplement and arm the release phase, which starts
    // to run once the switch goes off.
    for (int i = 0; i < 3; ++i) Frame(controls, 300, -100, 50);
    ASSERT_FLOAT_EQ(controls.brakeSupplement, 24);
    controls.key9Switch = false;

    struct Expected {
        float pressure;
        std::int32_t steady, rising, sound228, sound229;
    };
    // Steady time grows in frames where the pressure does not fall, rising time only where it
    // rises, so a rising frame feeds both. Each must exceed 100: at 150 steady, sound 228 is
    // stopped again in every frame until 150 rising plays 229 and ends the phase.
    const Expected frames[] = {
        {290, 0, 0, SoundUnchanged, SoundUnchanged},  // first fall: counting starts next frame
        {280, 0, 0, SoundUnchanged, SoundUnchanged},
        {280, 50, 0, SoundUnchanged, SoundUnchanged},
        {280, 100, 0, SoundUnchanged, SoundUnchanged},  // 100 itself does nothing
        {280, 150, 0, SoundStop, SoundUnchanged},
        {285, 200, 50, SoundStop, SoundUnchanged},
        {290, 250, 100, SoundStop, SoundUnchanged},
        {295, 300, 150, SoundStop, SoundPlayOnce},
        {295, 300, 150, SoundUnchanged, SoundUnchanged},  // the phase has ended
    };
    for (const Expected& f : frames) {
        SCOPED_TRACE(f.pressure);
        Frame(controls, f.pressure, 0, 50);
        EXPECT_EQ(controls.steadyPressureTime, f.steady);
        EXPECT_EQ(controls.risingPressureTime, f.rising);
        EXPECT_EQ(Take(controls, 228), f.sound228);
        EXPECT_EQ(Take(controls, 229), f.sound229);
    }
    EXPECT_FALSE(controls.releasePhase);
}

TEST(BrakeMode, ReleasePhaseWaitsForAFallAndIsReArmedWhenSwitchedOnAgain) {
    ControlsState controls = AfterFirstFrame();
    controls.key9Switch = true;
    Frame(controls, 300, -100, 50);
    controls.key9Switch = false;
    // None of these pressures is below the one before, so the phase keeps waiting and neither time
    // starts.
    for (float pressure : {300.0f, 310.0f, 320.0f, 320.0f, 330.0f}) Frame(controls, pressure, 0, 50);
    EXPECT_TRUE(controls.releasePhase && controls.awaitingPressureFall);
    EXPECT_EQ(controls.steadyPressureTime, 0);
    EXPECT_EQ(controls.risingPressureTime, 0);
    EXPECT_EQ(Take(controls, 228), SoundUnchanged);
    EXPECT_EQ(Take(controls, 229), SoundUnchanged);

    // Going from 330 to 300 is the awaited fall and counts nothing itself. The next three frames
    // give 150 steady, and the last of them, rising to 310, gives 50 rising.
    for (float pressure : {300.0f, 300.0f, 300.0f, 310.0f}) Frame(controls, pressure, 0, 50);
    EXPECT_EQ(controls.steadyPressureTime, 150);
    EXPECT_EQ(controls.risingPressureTime, 50);
    controls.key9Switch = true;
    Frame(controls, 310, 0, 50);
    EXPECT_TRUE(controls.releasePhase && controls.awaitingPressureFall);
    EXPECT_EQ(controls.steadyPressureTime, 0);
    EXPECT_EQ(controls.risingPressureTime, 0);
}

TEST(BrakeMode, AClockThatJumpsBackRestartsTheReleaseTimes) {
    ControlsState controls = AfterFirstFrame();
    // Sets up a phase already past its fall, with the previous pressure equal to the coming one,
    // so the first frame counts 50 straight away.
    controls.releasePhase = true;
    controls.awaitingPressureFall = false;
    controls.prevBrakeCylinderPressure = 280;
    Frame(controls, 280, 0, 50);
    Frame(controls, 280, 0, -600000);  // ten minutes back
    EXPECT_EQ(controls.steadyPressureTime, 0);
    // Two frames bring the restarted time to exactly 100, which is not yet enough for the stop.
    for (int i = 0; i < 2; ++i) Frame(controls, 280, 0, 50);
    EXPECT_EQ(Take(controls, 228), SoundUnchanged);
    Frame(controls, 280, 0, 50);  // 150 since the jump
    EXPECT_EQ(Take(controls, 228), SoundStop);
}

// INT_MAX + 50 must come out as INT_MIN + 49, which plain signed addition does not guarantee.
// Being negative, the wrapped times are below the limit of 100, so the phase goes on.
TEST(BrakeMode, ReleaseTimesWrapInsteadOfOverflowing) {
    ControlsState controls;
    controls.releasePhase = true;
    controls.steadyPressureTime = INT_MAX;
    controls.risingPressureTime = INT_MAX;
    Frame(controls, 10, 0, 50);
    EXPECT_EQ(controls.steadyPressureTime, INT_MIN + 49);
    EXPECT_EQ(controls.risingPressureTime, INT_MIN + 49);
    EXPECT_TRUE(controls.releasePhase);
}

}  // namespace
