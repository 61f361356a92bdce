// Meridash's cab display, driven through the real DLL with the example train: a run of powering,
// coasting, braking under the key-9 brake mode and standing, checked frame by frame against a
// plain recomputation of the display from the run's inputs. The random parts are bounded: the
// starting line voltage is found from the first frame, each later wander is one of -10, 0, +10
// (the recomputation keeps every candidate the panel has not ruled out), and the shown current
// may carry any of its ten jitter values. Speeds are whole numbers, so the speed jitter of 0 to
// 0.139 never changes a shown digit.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "plugin_library.h"
#include "temp_plugin_folder.h"

namespace {

constexpr int frameStep = 50;
constexpr int emergencyNotch = 8;  // the example train has seven brake notches

// Columns of the example train's curve files at the whole multiples of 5 that the run uses:
// power notch 4's no-load current, the brake no-load current and the maximum brake current of
// brake notch 7.
const std::map<int, float> powerNoLoad4 = {{0, 36.0f},  {5, 45.2f},  {10, 51.9f},  {15, 58.0f},  {20, 63.7f},
                                           {25, 69.2f}, {30, 74.4f}, {35, 79.4f},  {40, 84.3f},  {45, 89.1f},
                                           {50, 93.7f}, {55, 98.3f}, {60, 102.8f}, {65, 107.2f}, {70, 111.6f},
                                           {75, 115.9f}, {80, 120.1f}};
const std::map<int, float> brakeNoLoad7 = {{0, 31.0f},  {5, 38.6f},  {10, 44.2f}, {15, 49.3f}, {20, 54.0f},
                                           {25, 58.5f}, {30, 62.9f}, {35, 67.1f}, {40, 71.1f}, {45, 75.1f},
                                           {50, 79.0f}, {55, 82.8f}, {60, 86.5f}, {65, 90.2f}, {70, 93.8f},
                                           {75, 97.3f}, {80, 100.8f}};
const std::map<int, float> brakeMax7 = {{0, 0.0f},    {5, 230.0f},  {10, 460.0f}, {15, 460.0f}, {20, 460.0f},
                                        {25, 460.0f}, {30, 460.0f}, {35, 460.0f}, {40, 460.0f}, {45, 460.0f},
                                        {50, 460.0f}, {55, 460.0f}, {60, 460.0f}, {65, 460.0f}, {70, 460.0f},
                                        {75, 429.3f}, {80, 402.5f}};

// One frame of the run as the host and the driver make it.
struct RunFrame {
    int speed;
    float motorCurrent;
    float brakeCylinder;
    float mainReservoir;
    int slot3;
};

// A digit slot's value: the digit at the place, or 10 above the value (negative values too).
int Digit(int value, int place) { return value < place ? 10 : value / place % 10; }

int Truncate(float v) { return static_cast<int>(v); }

// The display recomputed from the frame's inputs and the previous frame's shown line voltage.
struct Recomputed {
    // Driver and controls.
    int driverPower = 0;
    bool key9 = false, key5 = false, key6 = false;
    int prevFrameDelta = 0;
    float supplement = 0, prevBrakeCylinder = 0;
    // Traction.
    int latched = 0, pulseMode = 0, poweringTime = 0, brakingTime = 0;
    float peak = 0;
    std::set<int> nominal;  // line voltages without load that the panel has not ruled out
    int lineVoltage = 0;
    int timer500 = 505, timer250 = 255;
    bool drawn = false;  // a random value has replaced the starting 0
    // Display.
    std::set<int> currentChoices{0};
    int mainReservoirShown = 0, brakeCylinderShown = 0, speedShown = 0, jitteredWhole = 0;
    bool onePulse = false, regenLimited = false;
    int blinkTimer = 0;
    float maxBrakeAt30 = 460.0f;

    float ratio = 0, torque = 0, magnitude = 0, adjustedSpeed = 0;
    int brake = 0;

    void Controls(const RunFrame& f) {
        brake = key9 ? emergencyNotch + 1 : 0;  // no detail module: the chain's brake is 0
        const float step = static_cast<float>(prevFrameDelta);
        if (key9) {
            if (f.motorCurrent < 0) {
                if (f.brakeCylinder + supplement < 320) supplement += step * 0.16f;
                if (f.brakeCylinder > prevBrakeCylinder) supplement -= f.brakeCylinder - prevBrakeCylinder;
            }
        } else if (supplement > 0) {
            supplement -= step * 0.1f;
        }
        supplement = std::max(supplement, 0.0f);
        prevBrakeCylinder = f.brakeCylinder;
    }

    void Currents(const RunFrame& f) {
        const int speed = std::abs(f.speed);
        const float mc = f.motorCurrent;
        const int power = driverPower;
        const float brakeNoLoad = mc < 0 ? brakeNoLoad7.at(speed) : 0.0f;
        if (power > 0 || mc <= 0) latched = power;
        float noLoad = mc > 0 && latched > 0 ? powerNoLoad4.at(speed) : 0.0f;
        torque = 0;
        if (mc > 0) torque = mc - noLoad;
        if (mc < 0) {
            noLoad = brakeNoLoad;
            torque = -mc - brakeNoLoad;
        }
        if (mc == 0) noLoad = 0;
        magnitude = std::sqrt(torque * torque + noLoad * noLoad);

        const float speedValue = static_cast<float>(f.speed);
        adjustedSpeed = mc < 0 ? std::fabs(speedValue - torque * 0.008472891f) : std::fabs(speedValue);
        const float frequency = adjustedSpeed * 1.5250038f;
        float voltage = mc > 0 ? frequency / 58.0f * 1500.0f : mc < 0 ? frequency / 73.0f * 1650.0f : 0.0f;
        voltage = std::min(voltage, static_cast<float>(lineVoltage));
        ratio = lineVoltage == 0 ? 0.0f : voltage / static_cast<float>(lineVoltage);
    }

    void PulseMode(const RunFrame& f) {
        const float r = ratio;
        int& m = pulseMode;
        if (f.motorCurrent > 0) {
            brakingTime = 0;
            poweringTime += frameStep;
            // Raised below the first threshold of each pair, lowered above the second.
            const struct {
                float raiseBelow, lowerAbove;
                int mode;
            } steps[] = {{0.18926783f, 2.0f, 99},
                         {0.4259063f, 0.23926783f, 15},
                         {0.57656616f, 0.4759063f, 11},
                         {0.8045279f, 0.6265662f, 7},
                         {0.911041f, 0.8545279f, 3}};
            const bool on = driverPower > 0;
            for (const auto& s : steps)
                if (on && r < s.raiseBelow) m = std::max(m, s.mode);
            if (on && r < 0.98f && m < 2) m = 2;
            m = std::min(m, 99);
            for (const auto& s : steps)
                if (r > s.lowerAbove) m = std::min(m, s.mode);
            const bool highNotch = on && latched >= 3;
            if (highNotch && r > 0.931041f && m > 2 && poweringTime > 500) m = 2;
            if (highNotch && r == 1.0f && m >= 1 && poweringTime > 750) m = 1;
        } else if (f.motorCurrent < 0) {
            poweringTime = 0;
            brakingTime += frameStep;
            const bool applied = brake != 0 || driverPower < 0;
            const bool belowNoLoad = !applied && torque < 0;
            const struct {
                float lowerAbove, raiseBelow;
                int mode;
            } steps[] = {{0.40513784f, 0.46690178f, 115},
                         {0.5169018f, 0.60582334f, 111},
                         {0.65582335f, 0.8773993f, 107},
                         {0.92739934f, 0.9202247f, 103}};
            for (const auto& s : steps)
                if (applied && r > s.lowerAbove) m = std::min(m, s.mode);
            if (applied && r > 0.9402247f && m > 102 && brakingTime > 500) m = 102;
            const float limit = static_cast<float>(lineVoltage) * 47.86874f / 1650.0f + 3.0f;
            if (applied && static_cast<float>(f.speed) > limit && m > 101 && brakingTime > 750) m = 101;
            if (r == 1.0f && brakingTime > 750) m = std::max(m, 101);
            if ((r < 1.0f || belowNoLoad || brakingTime < 750) && m < 102 && brakingTime > 500) m = 102;
            if (r < steps[3].raiseBelow || belowNoLoad || brakingTime < 500) m = std::max(m, 103);
            if (r < steps[2].raiseBelow && m < 105) m = 107;
            if (r < steps[1].raiseBelow && m < 109) m = 111;
            if (r < steps[0].raiseBelow) m = std::max(m, 115);
            if (r < 0.35513783f) {
                if (m < 121) {
                    m = 121;
                } else if (adjustedSpeed < 5 && brake > 5) {
                    const bool high = *nominal.begin() >= 1580;
                    EXPECT_EQ(high, *nominal.rbegin() >= 1580) << "line voltage not settled";
                    if (high) m = 199;
                }
            }
        } else {
            m = 100;
            poweringTime = brakingTime = 0;
        }
    }

    void Peak(const RunFrame& f) {
        if (f.motorCurrent <= 0) return;
        if (f.speed < 36 && magnitude > peak) peak = magnitude;
        if (f.speed >= 36 && magnitude > peak && peak > 0) magnitude = peak;
    }

    // The timer500 update; shownLineVoltage is what the panel shows after it.
    void Timer500(const RunFrame& f, int shownLineVoltage) {
        if (timer500 < 500) {
            if (f.mainReservoir > 690) {
                mainReservoirShown = Truncate(f.mainReservoir);
            } else if (timer500 < 0) {
                timer500 = 0;
            }
            return;
        }
        currentChoices.clear();
        for (int jitter = 0; jitter < (drawn ? 10 : 1); ++jitter)
            currentChoices.insert(magnitude == 0 ? 0 : Truncate(static_cast<float>(jitter) + magnitude * 4.0f - 5.0f));
        mainReservoirShown = Truncate(f.mainReservoir);
        brakeCylinderShown = Truncate(f.brakeCylinder + supplement);

        std::set<int> wandered;
        for (int n : nominal)
            for (int change : drawn ? std::vector<int>{-10, 0, 10} : std::vector<int>{-10})
                wandered.insert(std::clamp(n + change, 1380, 1620));
        nominal.clear();
        for (int n : wandered) {
            const float load = ratio * magnitude;
            const float v = f.motorCurrent > 0   ? static_cast<float>(n) - load
                            : f.motorCurrent < 0 ? static_cast<float>(n) + load
                                                 : static_cast<float>(n);
            if (std::clamp(Truncate(v), 1310, 1700) == shownLineVoltage) nominal.insert(n);
        }
        EXPECT_FALSE(nominal.empty()) << "line voltage " << shownLineVoltage << " fits no wander";
        lineVoltage = shownLineVoltage;
        timer500 %= 500;
    }

    void Timer250(const RunFrame& f) {
        if (timer250 < 250) {
            if (timer250 < 0) timer250 = 0;
            return;
        }
        speedShown = std::abs(jitteredWhole);
        onePulse = pulseMode == 1;
        const float m = brakeMax7.at(std::abs(f.speed));
        const bool braking = brake > 0 && brake != emergencyNotch && driverReverser != 0;
        regenLimited =
            braking && ((m < maxBrakeAt30 - 1 && std::fabs(f.motorCurrent + m) < 1) || (regenLimited && f.motorCurrent <= 0));
        drawn = true;
        timer250 %= 250;
    }

    int Blink(int slot3) {
        if (slot3 == 0) {
            blinkTimer = 0;
            return 0;
        }
        if (slot3 == 1 && blinkTimer < 1000) {
            const int value = blinkTimer <= 500 ? 1 : 2;
            blinkTimer += frameStep;
            return value;
        }
        blinkTimer %= 1000;
        return 2;
    }

    int driverReverser = 1;
};

class MeridashCabRun : public ::testing::Test {
protected:
    void SetUp() override {
        folder.CopyExampleTrain();
        ASSERT_TRUE(LoadPluginLibrary(folder.CopyBuilt(L"Meridash.dll"), meridash));
        meridash.Load();
        meridash.SetVehicleSpec(VehicleSpec{7, {}});
        meridash.Initialize(0);
        meridash.SetReverser(1);
        meridash.DoorClose();
    }

    void TearDown() override {
        if (meridash.module == nullptr) return;
        meridash.Dispose();
        FreePluginLibrary(meridash);
    }

    void Press(int key) {
        meridash.KeyDown(key);
        meridash.KeyUp(key);
    }

    TempPluginFolder folder;
    PluginLibrary meridash;
};

// The run: powering on notch 4 up to 80 (more current from 36 on, the doors closed once more at
// speed), coasting, braking under the key-9 brake mode, first at 80 on the falling part of the
// maximum brake current curve, then down to a stop; standing with the mode off. Keys 5 and 6 and
// panel slot 3 change on the way.
std::vector<RunFrame> ExampleRun() {
    std::vector<RunFrame> run;
    for (int i = 0; i < 42; ++i) {
        const int speed = std::min(5 * (i / 2), 80);
        run.push_back({speed, speed < 36 ? 300.0f : 350.0f, 0, 780.5f - 2 * i, i < 30 ? 1 : 0});
    }
    for (int i = 42; i < 54; ++i) run.push_back({80, 0, i < 48 ? 0.0f : 250.5f, 780.5f - 2 * i, i < 35 ? 0 : 1});
    for (int i = 54; i < 104; ++i) {
        const int speed = i < 70 ? 80 : 80 - 5 * ((i - 70) / 2);
        // Less current below 40, so the line voltage stays off its upper bound and shows its
        // nominal value again before the slowest frames need it.
        const float current = speed >= 75   ? -brakeMax7.at(speed)
                              : speed >= 40 ? -300.0f
                              : speed >= 10 ? -120.0f
                              : speed > 0   ? -80.0f
                                            : 0.0f;
        run.push_back({speed, current, 250.5f, 650.5f, i < 70 ? 1 : 3});
    }
    for (int i = 104; i < 116; ++i) run.push_back({0, 0, 250.5f, 650.5f + 5 * (i - 104), 3});
    return run;
}

TEST_F(MeridashCabRun, PanelFollowsTheRunFrameByFrame) {
    const std::vector<RunFrame> run = ExampleRun();
    Recomputed expected;
    for (int n = 1400; n < 1600; ++n) expected.nominal.insert(n);
    std::vector<int> panel(256, 0), sound(256, 0);
    int shownCurrent = 0;

    for (int i = 0; i < static_cast<int>(run.size()); ++i) {
        const RunFrame& f = run[i];
        // The driver between frames.
        if (i == 0 || i == 42) {
            expected.driverPower = i == 0 ? 4 : 0;
            meridash.SetPower(expected.driverPower);
        }
        if (i == 18) {
            meridash.DoorClose();
            expected.peak = 0;
        }
        if (i == 10 || i == 60) {
            Press(5);
            expected.key5 = !expected.key5;
        }
        if (i == 20) {
            Press(6);
            expected.key6 = true;
        }
        if (i == 54 || i == 104) {
            Press(9);
            expected.key9 = !expected.key9;
        }

        panel.assign(256, 0);
        panel[3] = f.slot3;
        VehicleState state{};
        state.speed = static_cast<float>(f.speed);
        state.simulationTime = frameStep * (i + 1);
        state.brakeCylinderPressure = f.brakeCylinder;
        state.mainReservoirPressure = f.mainReservoir;
        state.motorCurrent = f.motorCurrent;
        meridash.Elapse(state, panel.data(), sound.data());

        expected.Controls(f);
        expected.prevFrameDelta = frameStep;
        expected.Currents(f);
        expected.PulseMode(f);
        expected.Peak(f);
        const bool currentUpdate = expected.timer500 >= 500;
        expected.Timer500(f, panel[232]);
        expected.Timer250(f);
        expected.jitteredWhole = f.speed;
        const int slot68 = expected.Blink(f.slot3);
        expected.timer500 += frameStep;
        expected.timer250 += frameStep;

        SCOPED_TRACE("frame " + std::to_string(i) + " speed " + std::to_string(f.speed));
        const int mode = expected.pulseMode;
        EXPECT_EQ(panel[35], mode / 100);
        EXPECT_EQ(panel[36], mode / 10 % 10);
        EXPECT_EQ(panel[37], mode % 10);

        const int bc = expected.brakeCylinderShown;
        EXPECT_EQ(panel[122], Digit(bc, 100));
        EXPECT_EQ(panel[123], Digit(bc, 10));
        EXPECT_EQ(panel[124], std::min(bc / 100, 7));
        EXPECT_EQ(panel[125], bc % 100 / 20);
        const int mr = expected.mainReservoirShown;
        EXPECT_EQ(panel[126], Digit(mr, 100));
        EXPECT_EQ(panel[127], Digit(mr, 10));
        EXPECT_EQ(panel[128], std::clamp(mr / 100 - 4, 0, 5));
        EXPECT_EQ(panel[129], mr % 100 / 10);

        EXPECT_EQ(panel[50], expected.jitteredWhole - 1);
        EXPECT_EQ(panel[23], Digit(expected.speedShown, 100));
        EXPECT_EQ(panel[24], Digit(expected.speedShown, 10));
        EXPECT_EQ(panel[25], expected.speedShown % 10);

        if (currentUpdate) {
            EXPECT_TRUE(expected.currentChoices.count(panel[26])) << panel[26];
            shownCurrent = panel[26];
        }
        EXPECT_EQ(panel[26], shownCurrent);
        EXPECT_EQ(panel[142], Digit(shownCurrent, 100));
        EXPECT_EQ(panel[143], Digit(shownCurrent, 10));
        EXPECT_EQ(panel[144], shownCurrent % 10);

        const int lv = expected.lineVoltage;
        EXPECT_EQ(panel[232], lv);
        EXPECT_EQ(panel[227], Digit(lv, 1000));
        EXPECT_EQ(panel[228], Digit(lv, 100));
        EXPECT_EQ(panel[229], Digit(lv, 10));

        EXPECT_EQ(panel[41], expected.onePulse || expected.regenLimited ? 1 : 0);
        EXPECT_EQ(panel[68], slot68);
        EXPECT_EQ(panel[135], expected.key5 && !expected.key6 ? 1 : 0);
        EXPECT_EQ(panel[136], expected.key5 && expected.key6 ? 1 : 0);
        EXPECT_EQ(panel[42], 1);
        EXPECT_EQ(panel[43], 1);
        EXPECT_EQ(panel[237], 0);
        EXPECT_EQ(panel[3], f.slot3);

        // Milestones of the run, worked out by hand.
        if (i == 0) {
            EXPECT_EQ(mode, 99);  // no line voltage yet: ratio 0
            EXPECT_GE(lv, 1390);  // the drawn 1400..1599, less 10
            EXPECT_LE(lv, 1589);
            EXPECT_EQ(panel[26], Truncate(std::sqrt(264.0f * 264.0f + 36.0f * 36.0f) * 4.0f - 5.0f));
        }
        if (i == 41) {  // full voltage at 80 after the run time
            EXPECT_EQ(mode, 1);
            EXPECT_EQ(panel[41], 1);
        }
        if (i == 50) {  // coasting
            EXPECT_EQ(mode, 100);
            EXPECT_EQ(panel[26], 0);
        }
        // Braking at full voltage: 103 at first, 102 after 500, 101 above the speed limit after 750.
        const std::map<int, int> brakingModes = {{54, 103}, {63, 103}, {64, 102}, {68, 102}, {69, 101}, {115, 100}};
        if (brakingModes.count(i)) {
            EXPECT_EQ(mode, brakingModes.at(i));
        }
        // Slot 41 lights at the falling part of the limit curve, holds while braking on its flat
        // part and goes out once the brake is released.
        const std::map<int, int> regenSlot = {{60, 1}, {80, 1}, {107, 0}};
        if (regenSlot.count(i)) {
            EXPECT_EQ(panel[41], regenSlot.at(i));
        }
    }
}

}  // namespace
