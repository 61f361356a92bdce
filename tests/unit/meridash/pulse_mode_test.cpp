/*
 * Drives UpdatePulseMode with chosen voltage ratios and checks which pulse mode comes out. The
 * next mode depends on the one before it as well as on the ratio, so most tests feed a sequence of
 * ratios and let the mode carry over from frame to frame. The sign of the motor current picks the
 * direction: powering modes lie below 100, braking modes above it, and zero current gives 100. The
 * last test runs the whole cab model to show that the ratio and the run time also lead there
 * together.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "cab_fixture.h"
#include "cab_model.h"
#include "pulse_mode.h"
#include "traction.h"

namespace {

struct RatioStep {
    float ratio;
    int expected;
};

// One run of frames at the given ratios; the run time stays where it starts (step 0).
void ExpectModes(TractionState t, const CabInputs& in, const std::vector<RatioStep>& steps) {
    // The state was passed by value, so the mode carries over between the steps of one call but
    // not back to the caller. Each call in a test therefore starts from the mode given to it.
    for (std::size_t i = 0; i < steps.size(); ++i) {
        t.voltageRatio = steps[i].ratio;
        UpdatePulseMode(t, in);
        EXPECT_EQ(t.pulseMode, steps[i].expected) << "frame " << i << " ratio " << steps[i].ratio;
    }
}

// Both run times default to 1000, beyond the 500 and 750 that the lowest modes need, so time holds
// a mode back only where a test passes a smaller value.
TractionState Mode(int pulseMode, int latchedNotch = 3, int poweringTime = 1000, int brakingTime = 1000) {
    TractionState t;
    t.pulseMode = pulseMode;
    t.latchedPowerNotch = latchedNotch;
    t.poweringTime = poweringTime;
    t.brakingTime = brakingTime;
    t.lineVoltage = 1500;
    t.nominalLineVoltage = 1500;
    return t;
}

TEST(PulseMode, PoweringThresholdsHaveHysteresis) {
    const CabInputs in = Frame(20, 100, 4);
    // A ratio of 0.2 lies between the two thresholds and keeps whichever mode was there: 99 on the
    // way up, 15 after 0.24 has been reached. Leaving 15 takes a fall to 0.18.
    ExpectModes(Mode(99), in, {{0.2f, 99}, {0.24f, 15}, {0.2f, 15}, {0.18f, 99}});
    // One frame may pass over modes: 0.5 goes from 99 straight to 11 without stopping at 15.
    ExpectModes(Mode(99), in, {{0.5f, 11}, {0.45f, 11}, {0.62f, 11}, {0.63f, 7}, {0.58f, 7}, {0.57f, 11}});
    ExpectModes(Mode(7), in, {{0.85f, 7}, {0.86f, 3}, {0.9f, 3}, {0.8f, 7}});
}

TEST(PulseMode, OnePulseNeedsTheRatioExactlyOne) {
    const CabInputs in = Frame(80, 100, 4);
    // Mode 1 is entered at 1.0 but survives 0.99. Once 0.97 has dropped it to 2, the same 0.99 no
    // longer brings it back.
    ExpectModes(Mode(3), in, {{0.99f, 2}, {1.0f, 1}, {0.99f, 1}, {0.97f, 2}, {0.99f, 2}, {0.9f, 3}});
    // The two lowest modes want a high notch and a long enough run of powering.
    ExpectModes(Mode(3, 2), in, {{0.99f, 3}, {1.0f, 3}});
    // The run time must exceed its limit: exactly 500 still keeps mode 3, and below, 750 keeps
    // mode 2 while 751 allows mode 1.
    ExpectModes(Mode(3, 3, 500), in, {{0.99f, 3}});
    ExpectModes(Mode(2, 3, 750), in, {{1.0f, 2}});
    ExpectModes(Mode(2, 3, 751), in, {{1.0f, 1}});
}

TEST(PulseMode, CoastingBelowNoLoadCurrentHoldsThreeToNinetyNine) {
    CabInputs in = Frame(20, 5, 0);
    TractionState t = Mode(100);
    t.torqueCurrent = -16;
    ExpectModes(t, in, {{0.1f, 99}, {0.3f, 15}, {0.99f, 3}, {1.0f, 3}});
    // The earlier steps changed a copy, so the mode is set here by hand. From 0, even a zero ratio
    // is raised to 3, the lower end of the coasting range.
    t.pulseMode = 0;
    ExpectModes(t, in, {{0.0f, 3}});
    // With torque current the driver's zero notch raises nothing.
    t.torqueCurrent = 1;
    ExpectModes(t, in, {{0.0f, 0}});
}

TEST(PulseMode, BrakingThresholdsHaveHysteresis) {
    const CabInputs in = Frame(20, -100, 0, 3);
    ExpectModes(Mode(100), in, {{0.3f, 121}, {0.42f, 115}, {0.38f, 115}, {0.35f, 121}});
    ExpectModes(Mode(121), in,
                {{0.55f, 111}, {0.62f, 111}, {0.6f, 111}, {0.7f, 107}, {0.9f, 107}, {0.93f, 103}, {0.9f, 103},
                 {0.87f, 107}, {0.5f, 111}, {0.46f, 115}});
}

TEST(PulseMode, BrakingAtFullVoltageReachesOneHundredOneAboveTheSpeedLimit) {
    // Speed limit at line voltage 1500: 1500 * 47.86874 / 1650 + 3 = 46.52.
    ExpectModes(Mode(115), Frame(40, -100, 0, 3), {{0.95f, 102}, {1.0f, 102}});
    // Speed 47 is above the limit of 46.52 and 40 is below it, so only this row reaches 101.
    // Unlike powering mode 1, which holds at 0.99, mode 101 falls back to 102 there.
    ExpectModes(Mode(115), Frame(47, -100, 0, 3), {{0.95f, 102}, {1.0f, 101}, {1.0f, 101}, {0.99f, 102}});
    ExpectModes(Mode(115, 3, 0, 750), Frame(47, -100, 0, 3), {{1.0f, 102}});
    ExpectModes(Mode(115, 3, 0, 500), Frame(47, -100, 0, 3), {{1.0f, 103}});
}

TEST(PulseMode, BrakingReleasedOrBelowNoLoadCurrentStaysAtOneHundredThreeOrAbove) {
    TractionState t = Mode(101);
    // A motor current of 8 against a no-load current of 10 leaves -2. With the brake notch at 0
    // that holds the mode at 103, although speed and ratio would allow 101.
    t.torqueCurrent = -2;
    ExpectModes(t, Frame(47, -8, 0, 0), {{1.0f, 103}});
    // The driver's negative power notch counts as applied.
    ExpectModes(t, Frame(47, -8, -1, 0), {{1.0f, 101}});
}

TEST(PulseMode, StandingBrakeAtHighLineVoltageGivesOneNinetyNine) {
    const CabInputs brake6 = Frame(2, -50, 0, 6);
    // Mode 199 needs brake notch 6, a nominal voltage of at least 1580, a low adjusted speed and a
    // previous mode of 121 or 199. The cases after the first each break one of these and get 121.
    TractionState t = Mode(121);
    t.adjustedSpeed = 2;
    t.nominalLineVoltage = 1580;
    ExpectModes(t, brake6, {{0.3f, 199}, {0.3f, 199}});
    t.nominalLineVoltage = 1579;
    ExpectModes(t, brake6, {{0.3f, 121}});
    t.nominalLineVoltage = 1580;
    ExpectModes(t, Frame(2, -50, 0, 5), {{0.3f, 121}});
    t.adjustedSpeed = 5;
    ExpectModes(t, brake6, {{0.3f, 121}});
    t.pulseMode = 115;
    t.adjustedSpeed = 2;
    ExpectModes(t, brake6, {{0.3f, 121}});
}

TEST(PulseMode, RunTimesCountTheirDirectionWhileTheModeCarriesOver) {
    TractionState t = Mode(7, 3, 0, 0);
    t.voltageRatio = 0.7f;
    // Turning from powering to braking clears the old run time and starts the new one with that
    // frame's own delta, while mode 7 becomes 107. A negative delta restarts the run at 0 even if
    // the sum would stay positive: 20 - 10 gives 0, not 10.
    struct Step {
        float motorCurrent;
        int frameDelta, poweringTime, brakingTime, mode;
    } steps[] = {{100, 30, 30, 0, 7}, {100, 40, 70, 0, 7}, {-100, 20, 0, 20, 107},
                 {-100, 20, 0, 40, 107}, {0, 50, 0, 0, 100}, {100, 30, 30, 0, 7},
                 // the host's clock jumped back: the run starts again
                 {100, -600000, 0, 0, 7}, {100, 20, 20, 0, 7}, {-100, 20, 0, 20, 107}, {-100, -10, 0, 0, 107}};
    for (const Step& s : steps) {
        CabInputs in = Frame(20, s.motorCurrent, 4, 3);
        in.frameDelta = s.frameDelta;
        UpdatePulseMode(t, in);
        EXPECT_EQ(t.poweringTime, s.poweringTime);
        EXPECT_EQ(t.brakingTime, s.brakingTime);
        EXPECT_EQ(t.pulseMode, s.mode);
    }
}

// Through the whole model: at high speed the output voltage is cut to the line voltage, the ratio
// is exactly 1 and, after 750 of powering, the mode falls to 1.
TEST(PulseMode, FullVoltageAtSpeedGivesOnePulseAfterTheRunTime) {
    TractionState t;
    DisplayState d;
    const NotchData data = SmallTrain();
    ScriptedRandom random{{50}};
    StartTraction(t, 100);
    std::vector<int> panel(256, 0);
    // The frame's 150 is added before the limits are tested. Frame 0 has no line voltage yet, so
    // its ratio is 0 and its mode 99. The run time is 600 in frame 3, which allows mode 2, exactly
    // 750 in frame 4, which is not enough for mode 1, and 900 in frame 5, which is.
    const int expected[] = {99, 3, 3, 2, 2, 1, 1, 1};
    for (int frame = 0; frame < 8; ++frame) {
        CabInputs in = Frame(90, 300, 4);
        in.frameDelta = 150;
        RunCabModel(t, d, in, data, panel.data(), random);
        EXPECT_EQ(t.pulseMode, expected[frame]) << frame;
        AdvanceTimers(t, in.frameDelta);
    }
    EXPECT_EQ(t.voltageRatio, 1.0f);
}

}  // namespace
