// Meridash's cab display driven through the real DLL with the example train: a run of powering,
// coasting, braking under the key-9 brake mode and standing. The cab model's rules have their unit
// tests; this test checks what only the built DLL shows. Every access of the DLL to the host's
// panel and sound arrays is traced, so each frame shows which slots it writes and in what order;
// each value keeps within its bounds and changes only at its refresh; and the run passes
// milestones worked out by hand from the example train's curves.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <map>
#include <string>
#include <vector>

#include "plugin_library.h"
#include "slot_trace.h"
#include "sound_writes.h"
#include "temp_plugin_folder.h"

namespace {

constexpr int FrameStep = 50;          // ms
constexpr int Unwritten = 0x5A5A5A5A;  // outside every slot's range

// The panel slots a frame writes, in the order of its steps; the sound slots (SoundWrites) follow.
const std::vector<std::size_t> PanelWrites = {35,  36,  37,  122, 123, 124, 125, 126, 127, 128,
                                              129, 50,  23,  24,  26,  25,  142, 143, 144, 227,
                                              228, 229, 232, 42,  237, 41,  43,  68,  135, 136};
constexpr std::size_t BlinkSource = 3;  // the one panel slot Meridash reads

// The pulse modes the traction model knows.
const std::vector<int> PulseModes = {0, 1, 2, 3, 7, 11, 15, 99, 100, 101, 102, 103, 107, 111, 115, 121, 199};

// Maximum brake current of the example train's brake notch 7 at the speeds the run brakes on
// its falling part.
const std::map<int, float> BrakeMax7 = {{75, 429.3f}, {80, 402.5f}};

// One frame of the run as the host makes it, and the driver's actions before it.
struct RunFrame {
    int speed;
    float motorCurrent;
    float brakeCylinder;
    float mainReservoir;
    int slot3;
    int power = -1;  // SetPower, when 0 or more
    bool doorClose = false;
    std::vector<int> keys;  // pressed and released
};

RunFrame Frame(int speed, float motorCurrent, float brakeCylinder, float mainReservoir, int slot3) {
    RunFrame f{};
    f.speed = speed;
    f.motorCurrent = motorCurrent;
    f.brakeCylinder = brakeCylinder;
    f.mainReservoir = mainReservoir;
    f.slot3 = slot3;
    return f;
}

// Powering on notch 4 up to 80 with 150 A below speed 36 and 350 A from 36 on, the doors closed
// once more at 60; coasting; braking under the key-9 brake mode, first at 80 on the falling part
// of the maximum brake current curve, then down to a stop; standing with the mode off. Keys 5
// and 6 and panel slot 3 change on the way.
std::vector<RunFrame> ExampleRun() {
    std::vector<RunFrame> run;
    for (int i = 0; i < 42; ++i) {
        const int speed = std::min(5 * (i / 2), 80);
        run.push_back(Frame(speed, speed < 36 ? 150.0f : 350.0f, 0, 780.5f - 2 * i, i < 30 ? 1 : 0));
    }
    for (int i = 42; i < 54; ++i) run.push_back(Frame(80, 0, i < 48 ? 0.0f : 250.5f, 780.5f - 2 * i, i < 35 ? 0 : 1));
    for (int i = 54; i < 104; ++i) {
        const int speed = i < 70 ? 80 : 80 - 5 * ((i - 70) / 2);
        // Less current below 40, so the line voltage stays off its upper bound.
        const float current = speed >= 75   ? -BrakeMax7.at(speed)
                              : speed >= 40 ? -300.0f
                              : speed >= 10 ? -120.0f
                              : speed > 0   ? -80.0f
                                            : 0.0f;
        run.push_back(Frame(speed, current, 250.5f, 650.5f, i < 70 ? 1 : 3));
    }
    for (int i = 104; i < 116; ++i) run.push_back(Frame(0, 0, 250.5f, 650.5f + 5 * (i - 104), 3));
    run[0].power = 4;
    run[42].power = 0;
    run[24].doorClose = true;
    run[10].keys = run[60].keys = {5};
    run[20].keys = {6};
    run[54].keys = run[104].keys = {9};
    return run;
}

// What the panel showed in one frame, and what the DLL did to get there.
struct FrameResult {
    std::vector<std::int32_t> panel, sound;
    std::vector<SlotAccess> accesses;
    Handles handles{};
};

class MeridashCabRun : public ::testing::Test {
protected:
    void SetUp() override {
        folder.CopyExampleTrain();
        ASSERT_TRUE(LoadPluginLibrary(folder.CopyBuilt(L"Meridash.dll"), meridash));
        meridash.Load();
        meridash.SetVehicleSpec(VehicleSpec{7, {}});  // emergency notch 8
        meridash.Initialize(0);
        meridash.SetReverser(1);
        meridash.DoorClose();
    }

    void TearDown() override {
        if (meridash.module == nullptr) return;
        meridash.Dispose();
        FreePluginLibrary(meridash);
    }

    // Drives the whole run, each frame on arrays that hold Unwritten in every slot but slot 3.
    std::vector<FrameResult> Drive(const std::vector<RunFrame>& run) {
        SlotTrace trace(2);
        std::int32_t* const panel = trace.Array(0);
        std::int32_t* const sound = trace.Array(1);
        std::vector<FrameResult> results;
        for (std::size_t i = 0; i < run.size(); ++i) {
            const RunFrame& f = run[i];
            if (f.power >= 0) meridash.SetPower(f.power);
            if (f.doorClose) meridash.DoorClose();
            for (int key : f.keys) {
                meridash.KeyDown(key);
                meridash.KeyUp(key);
            }
            std::fill(panel, panel + 256, Unwritten);
            std::fill(sound, sound + 256, Unwritten);
            panel[BlinkSource] = f.slot3;
            VehicleState state{};
            state.speed = static_cast<float>(f.speed);
            state.simulationTime = FrameStep * static_cast<int>(i + 1);
            state.brakeCylinderPressure = f.brakeCylinder;
            state.mainReservoirPressure = f.mainReservoir;
            state.motorCurrent = f.motorCurrent;
            FrameResult result;
            result.accesses = trace.Trace([&] { result.handles = meridash.Elapse(state, panel, sound); });
            result.panel.assign(panel, panel + 256);
            result.sound.assign(sound, sound + 256);
            results.push_back(std::move(result));
        }
        return results;
    }

    TempPluginFolder folder;
    PluginLibrary meridash;
};

// The slots that the accesses to one array wrote, in the order written. An access that changed
// nothing wrote the value already there: its address counts.
std::vector<std::size_t> WritesTo(const std::vector<SlotAccess>& accesses, std::size_t array) {
    std::vector<std::size_t> slots;
    for (const SlotAccess& a : accesses) {
        if (a.array != array || !a.write) continue;
        if (a.changed.empty()) slots.push_back(a.slot);
        slots.insert(slots.end(), a.changed.begin(), a.changed.end());
    }
    return slots;
}

std::vector<std::size_t> Sorted(std::vector<std::size_t> slots) {
    std::sort(slots.begin(), slots.end());
    return slots;
}

// Position of the first access to `array` that reads, or writes, `slot`; SIZE_MAX for none.
std::size_t FirstAccess(const std::vector<SlotAccess>& accesses, std::size_t array, std::size_t slot, bool write) {
    for (std::size_t k = 0; k < accesses.size(); ++k) {
        const SlotAccess& a = accesses[k];
        if (a.array != array || a.write != write) continue;
        if (a.slot == slot || std::count(a.changed.begin(), a.changed.end(), slot)) return k;
    }
    return SIZE_MAX;
}

// Each frame writes its panel slots and sound slots once each and nothing else, the panel first,
// the nine sound slots before the audio operation set before the last four; it reads slot 3
// alone, before it writes slot 68. The order among the slots of one step is the compiler's: it
// may merge and reorder stores to distinct slots.
TEST_F(MeridashCabRun, EachFrameWritesItsSlotsOnceInItsStepsOrder) {
    const std::vector<FrameResult> results = Drive(ExampleRun());
    const std::vector<std::size_t> firstSounds(SoundWrites.begin(), SoundWrites.begin() + 9);
    const std::vector<std::size_t> lastSounds(SoundWrites.begin() + 9, SoundWrites.end());
    for (std::size_t i = 0; i < results.size(); ++i) {
        SCOPED_TRACE("frame " + std::to_string(i));
        const std::vector<SlotAccess>& accesses = results[i].accesses;
        EXPECT_EQ(Sorted(WritesTo(accesses, 0)), Sorted(PanelWrites));
        const std::vector<std::size_t> sounds = WritesTo(accesses, 1);
        ASSERT_EQ(sounds.size(), SoundWrites.size());
        EXPECT_EQ(Sorted({sounds.begin(), sounds.begin() + 9}), Sorted(firstSounds));
        EXPECT_EQ(Sorted({sounds.begin() + 9, sounds.end()}), Sorted(lastSounds));

        std::size_t lastPanel = 0, firstSound = SIZE_MAX;
        for (std::size_t k = 0; k < accesses.size(); ++k) {
            const SlotAccess& a = accesses[k];
            if (a.array == 0) lastPanel = k;
            if (a.array == 1) firstSound = std::min(firstSound, k);
            if (!a.write) {
                EXPECT_TRUE(a.array == 0 && a.slot == BlinkSource) << "read of slot " << a.slot;
                EXPECT_TRUE(a.changed.empty());
            }
        }
        EXPECT_LT(lastPanel, firstSound);
        EXPECT_LT(FirstAccess(accesses, 0, BlinkSource, false), FirstAccess(accesses, 0, 68, true));
        for (std::size_t slot = 0; slot < 256; ++slot) {
            if (slot != BlinkSource && !std::count(PanelWrites.begin(), PanelWrites.end(), slot)) {
                EXPECT_EQ(results[i].panel[slot], Unwritten) << "panel slot " << slot;
            }
            if (!std::count(SoundWrites.begin(), SoundWrites.end(), slot)) {
                EXPECT_EQ(results[i].sound[slot], Unwritten) << "sound slot " << slot;
            }
        }
    }
}

// A digit slot's value: the digit at the place, or 10 (blank) above the value.
int Digit(int value, int place) { return value < place ? 10 : value / place % 10; }

std::vector<int> Slots(const FrameResult& r, std::initializer_list<std::size_t> slots) {
    std::vector<int> values;
    for (std::size_t slot : slots) values.push_back(r.panel[slot]);
    return values;
}

// The shown speed from its three digit slots; -1 when they show no speed.
int ShownSpeed(const FrameResult& r) {
    const int value = (r.panel[23] % 10) * 100 + (r.panel[24] % 10) * 10 + r.panel[25];
    return Slots(r, {23, 24, 25}) == std::vector<int>{Digit(value, 100), Digit(value, 10), value % 10} ? value : -1;
}

int PulseMode(const FrameResult& r) { return r.panel[35] * 100 + r.panel[36] * 10 + r.panel[37]; }

// The shown brake-cylinder pressure's slots for a shown value.
std::vector<int> BrakeCylinderSlots(int shown) {
    return {Digit(shown, 100), Digit(shown, 10), std::min(shown / 100, 7), shown % 100 / 20};
}

std::vector<int> MainReservoirSlots(int shown) {
    return {Digit(shown, 100), Digit(shown, 10), std::clamp(shown / 100 - 4, 0, 5), shown % 100 / 10};
}

// Every frame: each slot in its range, the digit slots showing their value, the slots that follow
// the driver and the host, and the handles; a value that is refreshed every 500 or 250 ms changes
// only in the frames of its refresh (the first frame has both), the speed then showing that of
// the frame before.
TEST_F(MeridashCabRun, ValuesKeepTheirBoundsAndChangeOnlyAtTheirRefresh) {
    const std::vector<RunFrame> run = ExampleRun();
    const std::vector<FrameResult> results = Drive(run);
    bool key5 = false, key6 = false, key9 = false;
    int power = 0;
    for (std::size_t i = 0; i < results.size(); ++i) {
        SCOPED_TRACE("frame " + std::to_string(i));
        const RunFrame& f = run[i];
        const FrameResult& r = results[i];
        for (int key : f.keys) (key == 5 ? key5 : key == 6 ? key6 : key9) ^= true;
        if (f.power >= 0) power = f.power;

        EXPECT_NE(std::count(PulseModes.begin(), PulseModes.end(), PulseMode(r)), 0) << PulseMode(r);
        EXPECT_GE(ShownSpeed(r), 0);
        EXPECT_EQ(r.panel[50], f.speed - 1);  // whole speeds: the jitter of at most 0.139 shows not
        const int current = r.panel[26];
        EXPECT_GE(current, -4);
        EXPECT_EQ(Slots(r, {142, 143, 144}), (std::vector<int>{Digit(current, 100), Digit(current, 10), current % 10}));
        const int lineVoltage = r.panel[232];
        EXPECT_GE(lineVoltage, 1310);
        EXPECT_LE(lineVoltage, 1700);
        EXPECT_EQ(Slots(r, {227, 228, 229}),
                  (std::vector<int>{Digit(lineVoltage, 1000), Digit(lineVoltage, 100), Digit(lineVoltage, 10)}));
        if (f.mainReservoir > 690) {
            EXPECT_EQ(Slots(r, {126, 127, 128, 129}), MainReservoirSlots(static_cast<int>(f.mainReservoir)));
        }
        if (i % 10 == 0 && i < 54) {  // before the key-9 brake mode adds to it
            EXPECT_EQ(Slots(r, {122, 123, 124, 125}), BrakeCylinderSlots(static_cast<int>(f.brakeCylinder)));
        }
        if (i % 5 == 0 && i > 0) {
            EXPECT_EQ(ShownSpeed(r), run[i - 1].speed);  // the speed of the frame before
        }
        EXPECT_EQ(r.panel[41] & ~1, 0);
        EXPECT_EQ(Slots(r, {42, 43, 237}), (std::vector<int>{1, 1, 0}));
        const int blink = r.panel[68];
        EXPECT_TRUE(f.slot3 == 0 ? blink == 0 : f.slot3 == 1 ? blink == 1 || blink == 2 : blink == 2) << blink;
        EXPECT_EQ(r.panel[135], key5 && !key6 ? 1 : 0);
        EXPECT_EQ(r.panel[136], key5 && key6 ? 1 : 0);

        EXPECT_EQ(r.handles.brake, key9 ? 9 : 0);  // no module: the emergency notch 8 plus 1
        EXPECT_EQ(r.handles.power, power);
        EXPECT_EQ(r.handles.reverser, 1);
        EXPECT_EQ(r.handles.auxCommand, 0);

        if (i == 0) continue;
        const FrameResult& before = results[i - 1];
        const auto same = [&](std::initializer_list<std::size_t> slots) { return Slots(r, slots) == Slots(before, slots); };
        if (i % 10 != 0) {
            EXPECT_TRUE(same({26, 232, 122, 123, 124, 125})) << "current, line voltage, brake cylinder";
            if (f.mainReservoir <= 690) {
                EXPECT_TRUE(same({126, 127, 128, 129})) << "main reservoir";
            }
        }
        if (i % 5 != 0) {
            EXPECT_TRUE(same({23, 24, 25, 41})) << "speed, slot 41";
        }
    }
}

// Milestones of the run, worked out by hand from the example train's curves: a current of 150 A
// at speed 0 on notch 4 has a torque current of 114 A and a no-load current of 36 A, 119.55 A in
// all, shown as 4 x 119.55 - 5 = 473 with no jitter in the first frame. From speed 36 on the
// current is held at that peak until the doors close at speed; at 75, 350 A less the no-load
// 115.9 A gives 261.2 A, shown as 1039.9 plus a jitter of 0 to 9.
TEST_F(MeridashCabRun, RunPassesItsMilestones) {
    const std::vector<FrameResult> results = Drive(ExampleRun());
    const auto mode = [&](int i) { return PulseMode(results[i]); };
    const auto panel = [&](int i, std::size_t slot) { return results[i].panel[slot]; };

    EXPECT_EQ(mode(0), 99);  // no line voltage yet: ratio 0
    EXPECT_GE(panel(0, 232), 1390);  // the drawn 1400 to 1599, less 10
    EXPECT_LE(panel(0, 232), 1589);
    EXPECT_EQ(panel(0, 26), 473);
    EXPECT_GE(panel(20, 26), 473);  // speed 50: held at the peak
    EXPECT_LE(panel(20, 26), 482);
    EXPECT_GE(panel(30, 26), 1039);  // speed 75 after DoorClose at 60: the peak cleared
    EXPECT_LE(panel(30, 26), 1048);
    EXPECT_EQ(mode(41), 1);  // full voltage at 80 after the run time
    EXPECT_EQ(panel(41, 41), 1);
    EXPECT_EQ(mode(50), 100);  // coasting
    EXPECT_EQ(panel(50, 26), 0);
    EXPECT_EQ(Slots(results[50], {126, 127, 128, 129}), MainReservoirSlots(680));  // 680.5 at or below 690: at refresh

    // Braking at full voltage: 103 at first, 102 after 500 ms, 101 above the speed limit after 750.
    for (const auto& [i, m] : std::map<int, int>{{54, 103}, {63, 103}, {64, 102}, {68, 102}, {69, 101}, {115, 100}})
        EXPECT_EQ(mode(i), m) << "frame " << i;
    // Slot 41 lights on the falling part of the limit curve, holds while braking on its flat part
    // and goes out once the brake is released.
    for (const auto& [i, lit] : std::map<int, int>{{60, 1}, {80, 1}, {107, 0}}) EXPECT_EQ(panel(i, 41), lit) << "frame " << i;
    // The key-9 brake mode adds 8 kPa a frame to the shown 250.5 from frame 54 (56 by frame 60)
    // until the sum reaches 320 (322.5 from frame 62).
    EXPECT_EQ(Slots(results[60], {122, 123, 124, 125}), BrakeCylinderSlots(306));
    EXPECT_EQ(Slots(results[70], {122, 123, 124, 125}), BrakeCylinderSlots(322));

    // Slot 3 at 1 from the start: 1 while the blink timer is at most 500, 2 up to 1000, which
    // wraps it to 0.
    std::vector<int> blinks, expected;
    for (int i = 0; i < 30; ++i) {
        blinks.push_back(panel(i, 68));
        expected.push_back(i <= 10 || i >= 21 ? 1 : 2);
    }
    EXPECT_EQ(blinks, expected);
}

}  // namespace
