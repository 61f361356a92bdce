// Meridash's keys, doors, brake mode and sound slots, driven through the real DLL with the
// keyboard state the DLL reads.
#include <gtest/gtest.h>

#include <windows.h>

#include <vector>

#include "plugin_library.h"
#include "sound_writes.h"
#include "temp_plugin_folder.h"

namespace {

constexpr int ModuleSoundValue = 7;  // what the slots hold before Meridash writes them

// Changes one byte of the calling thread's key table, where 0x80 means held down; the DLL sees it
// because its entry points run on this thread.
void SetShift(bool down) {
    BYTE keys[256];
    ASSERT_TRUE(GetKeyboardState(keys));
    keys[VK_SHIFT] = down ? 0x80 : 0;
    ASSERT_TRUE(SetKeyboardState(keys));
}

// Gives each test a newly loaded Meridash that has been initialized but has had no frame and no
// DoorClose yet.
class MeridashControls : public ::testing::Test {
protected:
    void SetUp() override {
        folder.WriteMinimalNotchFolder();
        ASSERT_TRUE(LoadPluginLibrary(folder.CopyBuilt(L"Meridash.dll"), meridash));
        meridash.Load();
        // The brake value of 10 in the tests starts here: emergency notch 9, plus the one that the
        // key-9 brake mode adds.
        meridash.SetVehicleSpec(VehicleSpec{8, {}});  // emergency notch 9
        meridash.Initialize(0);
    }

    void TearDown() override {
        // Comes before the early return because the thread's key table outlives the test: one that
        // stops halfway would leave Shift held for the next.
        SetShift(false);
        if (meridash.module == nullptr) return;
        meridash.Dispose();
        FreePluginLibrary(meridash);
    }

    // Refills both arrays before the call, so a sound slot still at 7 afterwards was not written
    // in this frame.
    Handles Frame(int simulationTime, float brakeCylinderPressure = 0, float motorCurrent = 0) {
        panel.assign(256, 0);
        sound.assign(256, ModuleSoundValue);
        VehicleState state{};
        state.simulationTime = simulationTime;
        state.brakeCylinderPressure = brakeCylinderPressure;
        state.motorCurrent = motorCurrent;
        return meridash.Elapse(state, panel.data(), sound.data());
    }

    // The last frame's 13 slots: each SoundUnchanged but those listed.
    void ExpectSounds(std::vector<std::pair<int, int>> expected) const {
        for (int slot : SoundWrites) {
            int value = SoundUnchanged;
            for (const auto& [s, v] : expected)
                if (s == slot) value = v;
            EXPECT_EQ(sound[slot], value) << "slot " << slot;
        }
    }

    TempPluginFolder folder;
    PluginLibrary meridash;
    std::vector<int> panel, sound;
};

// The first frame writes SoundStop to all 13 slots, so the door sound stays pending, plays once at
// 20 and is unchanged at 40.
TEST_F(MeridashControls, DoorCloseBeforeTheFirstFrameSoundsInTheSecond) {
    meridash.DoorClose();
    Frame(0);
    for (int slot : SoundWrites) EXPECT_EQ(sound[slot], SoundStop) << slot;
    EXPECT_EQ(sound[99], ModuleSoundValue);
    Frame(20);
    ExpectSounds({{95, SoundPlayOnce}});
    Frame(40);
    ExpectSounds({});
}

TEST_F(MeridashControls, ShiftBlocksKeys5And6ButNotKeys8And9) {
    Frame(0);
    SetShift(true);
    meridash.KeyDown(5);
    meridash.KeyDown(6);
    EXPECT_EQ(Frame(20).brake, 0);
    ExpectSounds({});

    meridash.KeyDown(8);
    meridash.KeyDown(9);
    EXPECT_EQ(Frame(40).brake, 10);
    // Slot 107 answers key 8; the other three belong to key 9, whose switch-on stops 228 and
    // starts 227.
    ExpectSounds({{107, SoundPlayOnce}, {228, SoundStop}, {227, SoundPlayOnce}, {223, SoundPlayOnce}});

    // The blocked presses held nothing: without Shift the same keys switch on, then off.
    SetShift(false);
    meridash.KeyDown(5);
    meridash.KeyDown(6);
    Frame(60);
    ExpectSounds({{107, SoundPlayOnce}, {110, SoundPlayOnce}});
    meridash.KeyUp(5);
    meridash.KeyUp(6);
    meridash.KeyDown(5);
    meridash.KeyDown(6);
    Frame(80);
    ExpectSounds({{108, SoundPlayOnce}, {109, SoundPlayOnce}});
}

// Both switches fall in one frame: 227 and 228 show just the later state, off, while 223 for on
// and 224 for off both play.
TEST_F(MeridashControls, Key9OnAndOffBetweenTwoFrames) {
    Frame(0);
    meridash.KeyDown(9);
    meridash.KeyUp(9);
    meridash.KeyDown(9);
    EXPECT_EQ(Frame(20, 0, -100).brake, 0);
    ExpectSounds({{227, SoundStop}, {228, SoundPlayOnce}, {223, SoundPlayOnce}, {224, SoundPlayOnce}});
}

TEST_F(MeridashControls, ReverserFollowsTheDoorsAndNegativePowerYieldsToTheBrake) {
    meridash.SetReverser(1);
    meridash.SetPower(-1);
    meridash.SetBrake(5);  // reaches the host only through detail modules
    Handles h = Frame(0);
    EXPECT_EQ(h.reverser, 0);
    EXPECT_EQ(h.power, -1);
    EXPECT_EQ(h.brake, 0);
    EXPECT_EQ(h.auxCommand, 0);

    meridash.DoorClose();
    EXPECT_EQ(Frame(20).reverser, 1);

    meridash.KeyDown(9);
    h = Frame(40);
    EXPECT_EQ(h.brake, 10);
    // The brake forces power to 0, but the -1 is kept and returns at 60 once the mode is off.
    EXPECT_EQ(h.power, 0);

    meridash.KeyUp(9);
    meridash.KeyDown(9);
    meridash.DoorOpen();
    h = Frame(60);
    EXPECT_EQ(h.brake, 0);
    EXPECT_EQ(h.power, -1);
    EXPECT_EQ(h.reverser, 0);
}

TEST_F(MeridashControls, BrakeModeReleaseEndsItsSoundsFromTheCylinderPressure) {
    Frame(0);
    // Three steps of 8 take the pressure with its supplement from 300 to 324, past the 320 at
    // which the supplement stops growing.
    meridash.KeyDown(9);
    meridash.KeyUp(9);
    // Electric braking at a steady 300 builds the supplement up to 24.
    for (int t = 50; t <= 200; t += 50) EXPECT_EQ(Frame(t, 300, -100).brake, 10);
    meridash.KeyDown(9);

    struct Expected {
        float pressure;
        int sound228, sound229;
    };
    // One row per frame, from 250 to 650. Slot 228 plays at the switch-off and is stopped in each
    // frame from 450 to 600; 229 plays once at 600, when the pressure reaches 295, and not again
    // at 650.
    const Expected frames[] = {
        {290, SoundPlayOnce, SoundUnchanged},  // the switch-off request
        {280, SoundUnchanged, SoundUnchanged},
        {280, SoundUnchanged, SoundUnchanged},
        {280, SoundUnchanged, SoundUnchanged},
        {280, SoundStop, SoundUnchanged},
        {285, SoundStop, SoundUnchanged},
        {290, SoundStop, SoundUnchanged},
        {295, SoundStop, SoundPlayOnce},
        {295, SoundUnchanged, SoundUnchanged},
    };
    int t = 250;
    for (const Expected& f : frames) {
        SCOPED_TRACE(t);
        EXPECT_EQ(Frame(t, f.pressure, -100).brake, 0);
        EXPECT_EQ(sound[228], f.sound228);
        EXPECT_EQ(sound[229], f.sound229);
        t += 50;
    }
}

}  // namespace
