/*
 * Checks how the cab display turns traction values, pressures and speed into numbers in a 256-slot
 * panel. Some tests fill a DisplayState by hand and only write the slots; others run whole frames
 * through RunCabModel and then AdvanceTimers, in that order, so time added in one frame takes
 * effect in the next. Display, traction and timer state persist across the rows of a frame table,
 * which therefore must stay in sequence.
 */
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "cab_display.h"
#include "cab_fixture.h"
#include "cab_model.h"
#include "frame_clock.h"
#include "panel_digits.h"
#include "traction.h"

namespace {

constexpr int B = BlankDigit;

// Writes a display state straight to a zeroed panel without running the model, so a test can set a
// shown value directly and see just its conversion to slots.
std::vector<int> Slots(DisplayState d, const TractionState& t, const CabInputs& in = CabInputs{}) {
    std::vector<int> panel(256, 0);
    WritePanelSlots(d, t, in, panel.data());
    return panel;
}

std::vector<int> Pick(const std::vector<int>& panel, std::initializer_list<int> slots) {
    std::vector<int> values;
    for (int slot : slots) values.push_back(panel[slot]);
    return values;
}

TEST(CabDisplay, DigitSlotsBlankTheirPlacesAboveTheValue) {
    const TractionState t;
    // The pulse mode is the exception among these digits: its unused places show 0, so 15 reads 0,
    // 1, 5.
    for (const auto& [pulseMode, digits] : std::vector<std::pair<int, std::vector<int>>>{
             {0, {0, 0, 0}}, {15, {0, 1, 5}}, {100, {1, 0, 0}}, {199, {1, 9, 9}}}) {
        std::vector<int> panel(256, 0);
        WritePulseModeSlots(panel.data(), pulseMode);
        EXPECT_EQ(Pick(panel, {35, 36, 37}), digits) << pulseMode;
    }
    // Places above the value are blank, but the last one always shows a digit, so a speed of 0
    // reads blank, blank, 0.
    for (const auto& [speed, digits] : std::vector<std::pair<int, std::vector<int>>>{
             {7, {B, B, 7}}, {45, {B, 4, 5}}, {120, {1, 2, 0}}, {0, {B, B, 0}}}) {
        DisplayState d;
        d.speedDisplay = speed;
        EXPECT_EQ(Pick(Slots(d, t), {23, 24, 25}), digits) << speed;
    }
    // The first two slots are the hundreds and tens, with the hundreds blank below 100: 45 gives a
    // blank and a 4.
    for (const auto& [pressure, digits] : std::vector<std::pair<int, std::vector<int>>>{
             {450, {4, 5, 4, 2}}, {850, {8, 5, 7, 2}}, {45, {B, 4, 0, 2}}, {99, {B, 9, 0, 4}}}) {
        DisplayState d;
        d.brakeCylinderDisplay = pressure;
        EXPECT_EQ(Pick(Slots(d, t), {122, 123, 124, 125}), digits) << pressure;
    }
    // Only the hundreds digit is kept, so 1050 shows 0 there. That 0 is not blanked, because the
    // value itself is above the place.
    for (const auto& [pressure, digits] : std::vector<std::pair<int, std::vector<int>>>{
             {780, {7, 8, 3, 8}}, {350, {3, 5, 0, 5}}, {1050, {0, 5, 5, 5}}}) {
        DisplayState d;
        d.mainReservoirDisplay = pressure;
        EXPECT_EQ(Pick(Slots(d, t), {126, 127, 128, 129}), digits) << pressure;
    }
    // Slot 26 takes the whole number, the other three its last three digits. A negative value
    // keeps its sign in the remainder and counts as below 10, so -47 shows two blanks and -7,
    // while 1234 loses its thousands.
    for (const auto& [current, digits] : std::vector<std::pair<int, std::vector<int>>>{
             {-3, {-3, B, B, -3}}, {-47, {-47, B, B, -7}}, {1234, {1234, 2, 3, 4}}, {80, {80, B, 8, 0}}}) {
        DisplayState d;
        d.currentDisplay = current;
        EXPECT_EQ(Pick(Slots(d, t), {26, 142, 143, 144}), digits) << current;
    }
    // The digits are thousands, hundreds and tens, and slot 232 holds the full voltage. There is
    // no units place, so at 0 all three digits are blank.
    for (const auto& [voltage, digits] : std::vector<std::pair<int, std::vector<int>>>{
             {1500, {1, 5, 0, 1500}}, {1310, {1, 3, 1, 1310}}, {0, {B, B, B, 0}}}) {
        TractionState line;
        line.lineVoltage = voltage;
        EXPECT_EQ(Pick(Slots(DisplayState{}, line), {227, 228, 229, 232}), digits) << voltage;
    }
}

TEST(CabDisplay, AFrameWritesExactlyItsThirtySlots) {
    const NotchData data = SmallTrain();
    TractionState t;
    DisplayState d;
    ScriptedRandom random{{0}};
    StartTraction(t, 0);
    // The filler marks untouched slots. A slot counts as written when its value differs from it,
    // which catches a write of 0 that a zeroed panel would hide.
    std::vector<int> panel(256, -12345);
    CabInputs in = Frame(0, 0);
    in.frameDelta = 20;
    RunCabModel(t, d, in, data, panel.data(), random);
    const std::set<int> expected{23, 24, 25, 26, 35, 36, 37, 41, 42, 43, 50, 68, 122, 123, 124,
                                 125, 126, 127, 128, 129, 135, 136, 142, 143, 144, 227, 228, 229, 232, 237};
    std::set<int> written;
    for (int slot = 0; slot < 256; ++slot) {
        if (panel[slot] != -12345) written.insert(slot);
    }
    EXPECT_EQ(written, expected);
    EXPECT_EQ(Pick(panel, {42, 43, 237}), (std::vector<int>{1, 1, 0}));
}

TEST(CabDisplay, CurrentShowsFourTimesTheMagnitudeWithJitter) {
    const struct {
        float magnitude;
        std::uint32_t randomValue;
        int shown;
    } cases[] = {{0, 7, 0}, {0.5f, 0, -3}, {0.25f, 10, -4}, {10, 9, 44}, {10, 4294967295u, 40}, {100.3f, 3, 399}};
    for (const auto& c : cases) {
        TractionState t;
        t.currentMagnitude = c.magnitude;
        t.randomValue = c.randomValue;
        DisplayState d;
        UpdateTimer500Display(d, t, CabInputs{});
        EXPECT_EQ(d.currentDisplay, c.shown) << c.magnitude << " " << c.randomValue;
    }
}

TEST(CabDisplay, PressuresShowOnTimer500AndTheMainReservoirAbove690EveryFrame) {
    const NotchData data = SmallTrain();
    TractionState t;
    DisplayState d;
    ScriptedRandom random{{0}};
    std::vector<int> panel(256, 0);
    StartTraction(t, 0);
    const struct {
        float mainReservoir, brakeCylinder, supplement;
        int mainShown, brakeShown;
    } frames[] = {
        {600.9f, 300.7f, 24.5f, 600, 325},  // update
        {650, 200, 0, 600, 325},
        {700, 200, 0, 700, 325},
        {690, 200, 0, 700, 325},
        {650, 200, 0, 700, 325},
        {640, 200, 0, 640, 200},  // update
    };
    for (const auto& f : frames) {
        CabInputs in = Frame(0, 0);
        in.vehicle.mainReservoirPressure = f.mainReservoir;
        in.vehicle.brakeCylinderPressure = f.brakeCylinder;
        in.brakeSupplement = f.supplement;
        in.frameDelta = 100;
        RunCabModel(t, d, in, data, panel.data(), random);
        AdvanceTimers(t, in.frameDelta);
        EXPECT_EQ(d.mainReservoirDisplay, f.mainShown) << f.mainReservoir;
        EXPECT_EQ(d.brakeCylinderDisplay, f.brakeShown) << f.mainReservoir;
    }
}

TEST(CabDisplay, ShownSpeedLagsOneFrameAndCarriesTheJitter) {
    const NotchData data = SmallTrain();
    TractionState t;
    DisplayState d;
    ScriptedRandom random{{37, 120, 5, 139}};
    std::vector<int> panel(256, 0);
    StartTraction(t, 0);
    const struct {
        float speed;
        int shown;   // slots 23 to 25 as one number
        int slot50;  // this frame's jittered speed
    } frames[] = {{10, 0, 9}, {20, 10, 19}, {-30.5f, 20, 29}, {0, 30, -1}, {0, 0, -1}};
    for (const auto& f : frames) {
        CabInputs in = Frame(f.speed, 0);
        in.frameDelta = 250;  // a timer250 update in every frame
        RunCabModel(t, d, in, data, panel.data(), random);
        AdvanceTimers(t, in.frameDelta);
        EXPECT_EQ(d.speedDisplay, f.shown) << f.speed;
        EXPECT_EQ(panel[50], f.slot50) << f.speed;
    }
}

TEST(CabDisplay, Slot68BlinksWhileSlot3HoldsOne) {
    const struct {
        int slot3, frameDelta;
        int slot68, timerAfter;
    } frames[] = {
        {1, 250, 1, 250}, {1, 250, 1, 500}, {1, 250, 1, 750}, {1, 240, 2, 990}, {1, 250, 2, 1240},
        {1, 250, 2, 240},  // 1000 or more wraps without the step
        {1, 250, 1, 490}, {0, 250, 0, 0}, {1, 600, 1, 600}, {2, 250, 2, 600}, {-1, 250, 2, 600},
        {1, -700, 2, -100}, {1, 50, 1, 50},  // a timer left negative restarts at 0
    };
    DisplayState d;
    for (const auto& f : frames) {
        EXPECT_EQ(BlinkValue(d, f.slot3, f.frameDelta), f.slot68) << d.blinkTimer;
        EXPECT_EQ(d.blinkTimer, f.timerAfter);
    }
    // The wrap happens even when slot 3 does not hold 1: 1700 drops to 700, and the step of 10 is
    // not added.
    d.blinkTimer = 1700;
    EXPECT_EQ(BlinkValue(d, 5, 10), 2);
    EXPECT_EQ(d.blinkTimer, 700);
}

// The driver jumps to an earlier station: the host's clock goes back ten minutes. The shown
// values and the blink move again within a second, whether or not the main reservoir's pressure
// keeps its own display refreshed in every frame.
TEST(CabDisplay, AClockTenMinutesBackFreezesNoShownValue) {
    const struct {
        int time;
        float brakeCylinder;
        int brakeShown, lineVoltage, slot68;
    } frames[] = {
        {600000, 100, 100, 1390, 1}, {600100, 110, 110, 1400, 2}, {600200, 120, 110, 1400, 1},
        {200, 130, 110, 1400, 1},  // ten minutes back
        {300, 140, 110, 1400, 1},    {800, 150, 110, 1400, 1},    {900, 160, 160, 1410, 2},
    };
    const NotchData data = SmallTrain();
    // With a base of 700 the reservoir runs from 710 to 716, above 690 in each frame. With 600 it
    // stays at 616 or less and depends on the timer alone.
    for (const float mainReservoirBase : {700.0f, 600.0f}) {
        SCOPED_TRACE(mainReservoirBase);
        TractionState t;
        DisplayState d;
        FrameClock clock;
        ScriptedRandom random{{90}};  // the nominal line voltage rises by 10 at each update
        std::vector<int> panel(256, 0);
        StartTraction(t, 0);
        for (const auto& f : frames) {
            // The clock must be started before its step is read and ended after the frame, so that
            // the next step is measured from this time.
            StartFrameClock(clock, f.time);
            CabInputs in = Frame(0, 0);
            in.vehicle.brakeCylinderPressure = f.brakeCylinder;
            in.vehicle.mainReservoirPressure = mainReservoirBase + f.brakeCylinder / 10;
            in.frameDelta = clock.frameDelta;
            // Keeps the blink running; the model reads this slot and does not write it.
            panel[3] = 1;
            RunCabModel(t, d, in, data, panel.data(), random);
            AdvanceTimers(t, clock.frameDelta);
            EndFrameClock(clock, f.time);
            EXPECT_EQ(d.brakeCylinderDisplay, f.brakeShown) << f.time;
            EXPECT_EQ(t.lineVoltage, f.lineVoltage) << f.time;
            EXPECT_EQ(panel[68], f.slot68) << f.time;
            // Above 690 the main reservoir shows in every frame, else with the brake cylinder.
            const float mainShown = mainReservoirBase + (mainReservoirBase > 690 ? f.brakeCylinder : f.brakeShown) / 10;
            EXPECT_EQ(d.mainReservoirDisplay, static_cast<int>(mainShown)) << f.time;
        }
    }
}

TEST(CabDisplay, RegenLimitedWhileTheBrakeCurrentRunsAtItsLimitCurve) {
    NotchData data = SmallTrain();  // highest notch: 300 up to speed 30, 150 at 60
    DisplayState start;
    StartDisplay(start, data);
    // The flat part of the curve is recognised by this value, so the rows below make sense only if
    // it was read from the highest notch.
    ASSERT_EQ(start.maxBrakeCurrentAt30, 300.0f);
    const struct {
        float speed, motorCurrent;
        int brake, reverser;
        bool limited;
    } frames[] = {
        {50, -199.5f, 3, 1, true},  // limit at 50 is 200
        {50, 0, 3, 1, true},        // held without current
        {50, -20, 3, -1, true},
        {50, 1, 3, 1, false},       // powering ends it
        {50, -201, 3, 1, false},
        {20, -300, 3, 1, false},    // the flat part of the curve is no limit
        {59.9f, -150.5f, 3, 1, true},
        {59.9f, -150.5f, 9, 1, false},  // emergency
        {59.9f, -150.5f, 3, 0, false},  // no reverser
        {59.9f, -150.5f, 0, 1, false},
    };
    // Declared outside the loop because the flag is held between frames: rows such as the one with
    // no current pass only if the row before them set it.
    DisplayState d = start;
    for (const auto& f : frames) {
        CabInputs in = Frame(f.speed, f.motorCurrent, 0, f.brake);
        in.driverReverser = f.reverser;
        in.emergencyNotch = 9;
        // Calls the update directly, so each row is evaluated at once without any timer having to
        // run out.
        UpdateTimer250Display(d, TractionState{}, in, data);
        EXPECT_EQ(d.regenLimited, f.limited) << f.speed << " " << f.motorCurrent << " " << f.brake;
    }
    // Slot 41 lights for either flag.
    for (const auto& [onePulse, limited, slot41] : std::vector<std::tuple<bool, bool, int>>{
             {false, false, 0}, {true, false, 1}, {false, true, 1}}) {
        d.onePulse = onePulse;
        d.regenLimited = limited;
        EXPECT_EQ(Slots(d, TractionState{})[41], slot41);
    }
}

// Without curves the limit falls back to the speed it is asked for: 30 at speed 30, and 12 at
// speed -12, which shows that the magnitude is used. The values set beforehand prove that
// StartDisplay clears old state.
TEST(CabDisplay, BrakeLimitAtThirtyWithoutBrakeCurvesIsTheSpeed) {
    DisplayState d;
    d.maxBrakeCurrent = 5;
    d.blinkTimer = 70;
    StartDisplay(d, NotchData{});
    EXPECT_EQ(d.maxBrakeCurrentAt30, 30.0f);
    EXPECT_EQ(d.maxBrakeCurrent, 0.0f);
    EXPECT_EQ(d.blinkTimer, 0);
    UpdateTimer250Display(d, TractionState{}, Frame(-12, 0), NotchData{});
    EXPECT_EQ(d.maxBrakeCurrent, 12.0f);
}

// Key 6 picks which of the two slots lights, 135 when off and 136 when on, so both are never lit
// together. With key 5 off both stay 0 whatever key 6 says.
TEST(CabDisplay, SwitchSlotsNeedKey5On) {
    for (const auto& [key5, key6, slot135, slot136] : std::vector<std::tuple<bool, bool, int, int>>{
             {false, false, 0, 0}, {false, true, 0, 0}, {true, false, 1, 0}, {true, true, 0, 1}}) {
        CabInputs in;
        in.key5Switch = key5;
        in.key6Switch = key6;
        EXPECT_EQ(Pick(Slots(DisplayState{}, TractionState{}, in), {135, 136}), (std::vector<int>{slot135, slot136}));
    }
}

}  // namespace
