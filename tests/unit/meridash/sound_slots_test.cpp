/*
 * Follows sound requests from the controls to the 256-slot array through the two write stages of a
 * frame. The first frame sends a stop to all thirteen slots, and requests made before it wait for
 * the second. A request is sent in one frame, after which its slot reads unchanged until something
 * asks again.
 */
#include <gtest/gtest.h>

#include "doors.h"
#include "sound_frame.h"
#include "switch_keys.h"
#include "written_sound_slots.h"

namespace {

bool IsSoundSlot(std::int32_t slot) {
    for (std::int32_t s : WrittenSoundSlots)
        if (s == slot) return true;
    return false;
}

TEST(SoundSlots, FirstFrameStopsAllThirteenOverModuleWritesThenLeavesThemUnchanged) {
    ControlsState controls;
    for (int frame = 0; frame < 3; ++frame) {
        const SoundFrame sound = WriteSoundFrame(controls);
        // Scanning the whole array also catches a write outside the thirteen slots, where the
        // module's value has to survive.
        for (std::int32_t slot = 0; slot < 256; ++slot) {
            const std::int32_t expected =
                !IsSoundSlot(slot) ? ModuleSoundValue : frame == 0 ? SoundStop : SoundUnchanged;
            EXPECT_EQ(sound[slot], expected) << "frame " << frame << " slot " << slot;
        }
    }
}

TEST(SoundSlots, FirstStageWritesTheNineSlotsBeforeTheOperationSetAndSecondStageTheFour) {
    ControlsState controls;
    std::vector<std::int32_t> sound(256, ModuleSoundValue);
    WriteFirstSoundSlots(controls, sound.data());
    for (std::int32_t slot : {107, 108, 109, 110, 227, 228, 229, 223, 224}) EXPECT_EQ(sound[slot], SoundStop) << slot;
    // These four still hold the module's value, so the operation set's own writes can come between
    // the two stages.
    for (std::int32_t slot : {95, 96, 97, 98}) EXPECT_EQ(sound[slot], ModuleSoundValue) << slot;
    WriteLastSoundSlots(controls, sound.data());
    for (std::int32_t slot : {95, 96, 97, 98}) EXPECT_EQ(sound[slot], SoundStop) << slot;
}

TEST(SoundSlots, DoorCloseBeforeTheFirstFrameIsSentInTheSecond) {
    ControlsState controls;
    ApplyDoorClose(controls);
    ApplyDoorClose(controls);  // a repeated request is sent once
    EXPECT_TRUE(controls.doorsClosed);
    EXPECT_EQ(WriteSoundFrame(controls)[95], SoundStop);
    EXPECT_EQ(WriteSoundFrame(controls)[95], SoundPlayOnce);
    EXPECT_EQ(WriteSoundFrame(controls)[95], SoundUnchanged);

    ApplyDoorOpen(controls);
    EXPECT_FALSE(controls.doorsClosed);
    const SoundFrame sound = WriteSoundFrame(controls);
    EXPECT_EQ(sound[96], SoundPlayOnce);
    EXPECT_EQ(sound[95], SoundUnchanged);
}

// A slot keeps one pending command and the later one replaces it. Switching on asks 227 to play
// and 228 to stop, then switching off reverses both. 223 was requested only by on and 224 only by
// off, so both still play.
TEST(SoundSlots, Key9OnAndOffBetweenTwoFramesSendsTheLaterRequests) {
    ControlsState controls;
    WriteSoundFrame(controls);
    ApplySwitchKeyDown(controls, 9, false);
    ApplySwitchKeyUp(controls, 9);
    ApplySwitchKeyDown(controls, 9, false);
    const SoundFrame sound = WriteSoundFrame(controls);
    EXPECT_EQ(sound[227], SoundStop);
    EXPECT_EQ(sound[228], SoundPlayOnce);
    EXPECT_EQ(sound[223], SoundPlayOnce);
    EXPECT_EQ(sound[224], SoundPlayOnce);
    EXPECT_EQ(sound[229], SoundUnchanged);
}

}  // namespace
