/*
 * Checks the traction model step by step and then as whole frames. ComputeCurrents splits the
 * motor current into no-load and torque parts, ApplyPeakCurrent caps their combined magnitude,
 * ComputeInverterOutput derives voltage and ratio from speed, and UpdateLineVoltage moves the line
 * voltage according to load. All of them share one TractionState, so a row in a table often
 * depends on the rows before it. The frame tests at the end cover the first frame after
 * StartTraction and the timers when the clock runs backwards.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "cab_fixture.h"
#include "cab_model.h"
#include "frame_clock.h"
#include "traction.h"

namespace {

// Torque and no-load current combine at right angles: 79 and 21 give about 81.7, not 100.
float Magnitude(float torque, float noLoad) { return std::sqrt(torque * torque + noLoad * noLoad); }

TEST(Traction, LoadDrawsTheNominalLineVoltageOnTheUnsignedValue) {
    // The nominal voltage is 1400 plus the draw modulo 200. 4294967295 leaves 95, hence 1495; read
    // as a signed -1 it would fall below 1400.
    const struct {
        std::uint32_t draw;
        float nominal;
    } cases[] = {{0, 1400}, {199, 1599}, {200, 1400}, {4294967295u, 1495}};
    for (const auto& c : cases) {
        TractionState t;
        t.lineVoltage = 1500;
        t.peakCurrent = 80;
        StartTraction(t, c.draw);
        EXPECT_EQ(t.nominalLineVoltage, c.nominal) << c.draw;
        EXPECT_EQ(t.lineVoltage, 0);
        EXPECT_EQ(t.peakCurrent, 0.0f);
        // Both timers start 5 past their periods of 500 and 250, which makes the first frame run
        // both updates.
        EXPECT_EQ(t.timer500, 505);
        EXPECT_EQ(t.timer250, 255);
    }
}

TEST(Traction, CurrentsFollowTheLatchedNotchAndTheBrakeNoLoadCurve) {
    const NotchData data = SmallTrain();  // no-load 21, 22, 23 for notches 1 to 3; brake 10
    const struct {
        float speed, motorCurrent;
        int power;
        int latched;
        float noLoad, torque;
    } frames[] = {
        {10, 100, 2, 2, 22, 78},
        {10, 50, 0, 2, 22, 28},   // power back to 0 while current flows: notch 2's curve stays
        {10, 50, -1, 2, 22, 28},
        {10, 50, 5, 5, 23, 27},   // above the number of curves: the last one
        {10, 0, 0, 0, 0, 0},
        {-10, -40, 0, 0, 10, 30},  // braking, backwards: the no-load curve at |speed|
        {10, 30, 0, 0, 0, 30},     // powering current with no notch latched
    };
    // One state serves all rows because the latched notch has to carry over. It is kept while
    // current flows and cleared by the row with zero current, which is why the last row has no
    // notch and no no-load current.
    TractionState t;
    for (const auto& f : frames) {
        ComputeCurrents(t, Frame(f.speed, f.motorCurrent, f.power), data);
        EXPECT_EQ(t.latchedPowerNotch, f.latched) << f.motorCurrent;
        EXPECT_EQ(t.noLoadCurrent, f.noLoad) << f.motorCurrent;
        // Torque current is the size of the motor current less the no-load current: 100 - 22 = 78,
        // and in the braking row 40 - 10 = 30.
        EXPECT_EQ(t.torqueCurrent, f.torque) << f.motorCurrent;
        EXPECT_EQ(t.currentMagnitude, Magnitude(f.torque, f.noLoad)) << f.motorCurrent;
    }
}

TEST(Traction, CurveListsWithoutCurvesActAsOneEmptyCurve) {
    const NotchData empty;  // no notches: every lookup gives the speed itself
    TractionState t;
    ComputeCurrents(t, Frame(12, 100, 1), empty);
    EXPECT_EQ(t.noLoadCurrent, 12.0f);
    EXPECT_EQ(t.torqueCurrent, 88.0f);
    // The lookup takes the speed without its sign, so -12 gives 12 and the torque current is again
    // 100 - 12 = 88.
    ComputeCurrents(t, Frame(-12, -100), empty);
    EXPECT_EQ(t.brakeNoLoadCurrent, 12.0f);
    EXPECT_EQ(t.torqueCurrent, 88.0f);
}

TEST(Traction, InverterOutputIsCutToTheLineVoltage) {
    TractionState t;
    t.lineVoltage = 1500;
    t.torqueCurrent = 500;

    ComputeInverterOutput(t, Frame(29, 100));
    // Powering applies no slip, so the speed stays 29 in spite of a torque current of 500.
    EXPECT_EQ(t.adjustedSpeed, 29.0f);
    EXPECT_EQ(t.outputFrequency, 29.0f * 1.5250038f);
    EXPECT_EQ(t.outputVoltage, 29.0f * 1.5250038f / 58.0f * 1500.0f);
    EXPECT_NEAR(t.voltageRatio, 0.7625019f, 1e-6f);

    // Braking slips the speed by the torque current, and backwards runs at |speed|.
    ComputeInverterOutput(t, Frame(-3, -100));
    // The slip is subtracted before the sign is dropped: -3 - 4.24 = -7.24, so running backwards
    // it adds to the speed and gives 7.24.
    EXPECT_EQ(t.adjustedSpeed, std::fabs(-3.0f - 500.0f * 0.008472891f));
    EXPECT_EQ(t.outputVoltage, t.adjustedSpeed * 1.5250038f / 73.0f * 1650.0f);

    // Uncut, the output would be about 7888. The cut makes it equal to the line voltage, so the
    // ratio is exactly 1, the value the lowest pulse modes need.
    ComputeInverterOutput(t, Frame(200, 100));
    EXPECT_EQ(t.outputVoltage, 1500.0f);
    EXPECT_EQ(t.voltageRatio, 1.0f);

    ComputeInverterOutput(t, Frame(200, 0));
    EXPECT_EQ(t.outputVoltage, 0.0f);
    EXPECT_EQ(t.voltageRatio, 0.0f);

    // A zero line voltage has to give ratio 0 here, as dividing by it would give no usable number.
    t.lineVoltage = 0;  // before the first line-voltage update
    ComputeInverterOutput(t, Frame(200, 100));
    EXPECT_EQ(t.voltageRatio, 0.0f);
}

TEST(Traction, PeakCurrentBelowSpeed36CapsTheCurrentFrom36On) {
    const NotchData data = SmallTrain();
    const float peak100 = Magnitude(79, 21);
    const float peak150 = Magnitude(129, 21);
    // A smaller current below 36 leaves the peak alone: 80 after 100 gives a magnitude of 62.6 and
    // the peak stays at 81.7. From 36 on the peak no longer rises, so a current of 200, about
    // 180.2 uncapped, is cut to 81.7.
    const struct {
        float speed, motorCurrent;
        float peak, magnitude;
    } frames[] = {
        {35.9f, 100, peak100, peak100},
        {35.9f, 80, peak100, Magnitude(59, 21)},
        {36, 200, peak100, peak100},
        {80, 50, peak100, Magnitude(29, 21)},
        {40, -300, peak100, Magnitude(290, 10)},  // braking is never capped
        {-40, 150, peak150, peak150},             // backwards counts as below 36
        {36, 150, peak150, peak150},
    };
    TractionState t;
    for (const auto& f : frames) {
        // The magnitude is worked out afresh before each cap, so a cut made in one frame does not
        // carry into the next.
        ComputeCurrents(t, Frame(f.speed, f.motorCurrent, 1), data);
        ApplyPeakCurrent(t, Frame(f.speed, f.motorCurrent, 1));
        EXPECT_EQ(t.peakCurrent, f.peak) << f.speed << " " << f.motorCurrent;
        EXPECT_EQ(t.currentMagnitude, f.magnitude) << f.speed << " " << f.motorCurrent;
    }
    // Cleared at speed: nothing caps until powering below 36 sets a peak again.
    t.peakCurrent = 0;
    ComputeCurrents(t, Frame(50, 200, 1), data);
    ApplyPeakCurrent(t, Frame(50, 200, 1));
    EXPECT_EQ(t.peakCurrent, 0.0f);
    EXPECT_EQ(t.currentMagnitude, Magnitude(179, 21));
}

TEST(Traction, LineVoltageWandersAndSagsWithinItsBounds) {
    const float inf = std::numeric_limits<float>::infinity();
    // The random value modulo 100 moves the nominal voltage: below 15 takes 10 off, 85 and above
    // adds 10, and the result stays within 1380 to 1620. Ratio times magnitude is then subtracted
    // when powering and added when braking, within 1310 to 1700: 1500 - 0.5 * 200 = 1400, while
    // braking with 300 would reach 1800 and stops at 1700.
    const struct {
        std::uint32_t randomValue;
        float nominal, motorCurrent, ratio, magnitude;
        float nominalAfter;
        int lineVoltage;
    } cases[] = {
        {85, 1500, 0, 0, 0, 1510, 1510},
        {184, 1500, 0, 0, 0, 1500, 1500},
        {15, 1500, 0, 0, 0, 1500, 1500},
        {14, 1500, 0, 0, 0, 1490, 1490},
        {4294967295u, 1500, 0, 0, 0, 1510, 1510},  // 95 on the unsigned value
        {99, 1615, 0, 0, 0, 1620, 1620},
        {0, 1385, 0, 0, 0, 1380, 1380},
        {50, 1500, 200, 0.5f, 200, 1500, 1400},
        {50, 1500, -300, 0.5f, 200, 1500, 1600},
        {50, 1500, -300, 1, 300, 1500, 1700},
        {50, 1500, 400, 1, 400, 1500, 1310},
        {50, 1500, 1, 0, inf, 1500, 1310},  // 0 x inf is no number: the lowest value
    };
    for (const auto& c : cases) {
        TractionState t;
        t.randomValue = c.randomValue;
        t.nominalLineVoltage = c.nominal;
        t.voltageRatio = c.ratio;
        t.currentMagnitude = c.magnitude;
        t.timer500 = 1234;
        UpdateLineVoltage(t, Frame(10, c.motorCurrent));
        EXPECT_EQ(t.nominalLineVoltage, c.nominalAfter) << c.randomValue << " " << c.nominal;
        EXPECT_EQ(t.lineVoltage, c.lineVoltage) << c.randomValue << " " << c.motorCurrent;
        // The timer keeps the remainder, 1234 modulo 500, so several missed periods lead to one
        // update and not to a backlog.
        EXPECT_EQ(t.timer500, 234);
    }
}

TEST(Traction, FirstFrameRunsBothUpdatesWithNominalVoltageAndNoNaN) {
    const NotchData data = SmallTrain();
    for (float motorCurrent : {100.0f, -100.0f, 0.0f}) {
        TractionState t;
        DisplayState d;
        ScriptedRandom random{{77}};
        std::vector<int> panel(256, 0);
        StartTraction(t, 123);  // nominal 1523
        CabInputs in = Frame(30, motorCurrent, 1, motorCurrent < 0 ? 3 : 0);
        in.frameDelta = 40;
        RunCabModel(t, d, in, data, panel.data(), random);
        // The ratio is computed while the line voltage is still 0. With ratio 0 the load term
        // vanishes, and the line voltage equals the nominal one whatever the motor current.
        EXPECT_EQ(t.voltageRatio, 0.0f) << motorCurrent;
        // The drawn 77 would leave 1523 as it was. The drop of 10 shows that the update used the
        // value held before this frame's draw.
        EXPECT_EQ(t.nominalLineVoltage, 1513.0f) << motorCurrent;
        EXPECT_EQ(t.lineVoltage, 1513) << motorCurrent;
        EXPECT_EQ(panel[232], 1513);
        EXPECT_EQ(t.timer500, 5);
        EXPECT_EQ(t.timer250, 5);
        EXPECT_EQ(t.randomValue, 77u);
        EXPECT_EQ(random.draws, 1u);
        AdvanceTimers(t, in.frameDelta);
        EXPECT_EQ(t.timer500, 45);
        EXPECT_EQ(t.timer250, 45);
    }
}

TEST(Traction, NegativeTimersRestartAtZeroInTheirNextFrameWithoutUpdate) {
    const NotchData data = SmallTrain();
    TractionState t;
    DisplayState d;
    FrameClock clock;
    ScriptedRandom random{{3}};
    std::vector<int> panel(256, 0);
    StartTraction(t, 0);
    // The first frame turns 505 and 255 into 5 and 5, then adds 100. The jump back by 300 leaves
    // -195, which the next frame sets to 0 before adding its 10. In the last frame 800 leaves 300
    // and 50, and another 10 gives 310 and 60.
    const struct {
        int simulationTime;
        float mainReservoir;
        int timer500, timer250;  // after the frame's advance
    } frames[] = {
        {100, 500, 105, 105},
        {-200, 700, -195, -195},  // the host's clock jumps back
        {-190, 700, 10, 10},      // restarted whatever the main reservoir
        {-180, 500, 20, 20},
        {600, 500, 800, 800},
        {610, 500, 310, 60},
    };
    for (const auto& f : frames) {
        StartFrameClock(clock, f.simulationTime);
        CabInputs in = Frame(0, 0);
        in.vehicle.mainReservoirPressure = f.mainReservoir;
        in.frameDelta = clock.frameDelta;
        RunCabModel(t, d, in, data, panel.data(), random);
        AdvanceTimers(t, clock.frameDelta);
        EndFrameClock(clock, f.simulationTime);
        EXPECT_EQ(t.timer500, f.timer500) << f.simulationTime;
        EXPECT_EQ(t.timer250, f.timer250) << f.simulationTime;
    }
    // Only the first and last frames found a timer past its period, and restarting a negative
    // timer draws nothing.
    EXPECT_EQ(random.draws, 2u);
}

}  // namespace
