/*
 * Presses and releases keys on a ControlsState, then checks the switches and the sound commands of
 * the next frame. A key down toggles its switch and marks the key as held, and key up clears that
 * mark so that the next press can toggle again. Most tests write one frame first, because the
 * first frame sends stops to every slot and would hide the requests under test.
 */
#include <gtest/gtest.h>

#include <map>

#include "sound_frame.h"
#include "switch_keys.h"
#include "written_sound_slots.h"

namespace {

using SlotCommands = std::map<std::int32_t, std::int32_t>;

// The 13 slots of the next frame, each expected SoundUnchanged unless listed.
void ExpectNextFrame(ControlsState& controls, const SlotCommands& expected, const char* what) {
    // Writing the frame uses up the pending requests, so a second call sees only what was asked
    // for since this one.
    const SoundFrame sound = WriteSoundFrame(controls);
    for (std::int32_t slot : WrittenSoundSlots) {
        const auto found = expected.find(slot);
        EXPECT_EQ(sound[slot], found == expected.end() ? SoundUnchanged : found->second)
            << what << ", slot " << slot;
    }
}

struct SwitchKey {
    std::int32_t key;
    // A pointer to member lets one loop check a different switch of ControlsState for each row.
    bool ControlsState::*switchOn;
    SlotCommands onSounds, offSounds;
};

// Keys 5 and 8 share slots 107 and 108. Key 6 uses 110 for on and 109 for off, the reverse of
// their order. Key 9 also stops the sound of its opposite state.
const SwitchKey SwitchKeys[] = {
    {5, &ControlsState::key5Switch, {{107, SoundPlayOnce}}, {{108, SoundPlayOnce}}},
    {6, &ControlsState::key6Switch, {{110, SoundPlayOnce}}, {{109, SoundPlayOnce}}},
    {8, &ControlsState::key8Switch, {{107, SoundPlayOnce}}, {{108, SoundPlayOnce}}},
    {9, &ControlsState::key9Switch,
     {{228, SoundStop}, {227, SoundPlayOnce}, {223, SoundPlayOnce}},
     {{227, SoundStop}, {228, SoundPlayOnce}, {224, SoundPlayOnce}}},
};

TEST(SwitchKeys, EachKeyTogglesOncePerPressAndRequestsItsSounds) {
    for (const SwitchKey& k : SwitchKeys) {
        SCOPED_TRACE(k.key);
        // Fresh controls for each key keep the shared slots of keys 5 and 8 from mixing.
        ControlsState controls;
        WriteSoundFrame(controls);
        ApplySwitchKeyDown(controls, k.key, false);
        ApplySwitchKeyDown(controls, k.key, false);  // still held: no second toggle
        EXPECT_TRUE(controls.*k.switchOn);
        ExpectNextFrame(controls, k.onSounds, "on");
        ApplySwitchKeyUp(controls, k.key);
        ApplySwitchKeyDown(controls, k.key, false);
        EXPECT_FALSE(controls.*k.switchOn);
        ExpectNextFrame(controls, k.offSounds, "off");
    }
}

TEST(SwitchKeys, ShiftBlocksKeys5And6WithoutHoldingThemButNotKeys8And9) {
    ControlsState controls;
    WriteSoundFrame(controls);
    ApplySwitchKeyDown(controls, 5, true);
    ApplySwitchKeyDown(controls, 6, true);
    // A blocked press must not set the held mark: if it did, the later press without Shift would
    // count as a repeat and be ignored.
    EXPECT_FALSE(controls.key5Switch || controls.key6Switch || controls.key5Held || controls.key6Held);
    ExpectNextFrame(controls, {}, "blocked");

    ApplySwitchKeyDown(controls, 8, true);
    ApplySwitchKeyDown(controls, 9, true);
    EXPECT_TRUE(controls.key8Switch && controls.key9Switch);

    // No KeyUp came for the blocked presses, yet the next press without Shift toggles.
    ApplySwitchKeyDown(controls, 5, false);
    ApplySwitchKeyDown(controls, 6, false);
    EXPECT_TRUE(controls.key5Switch && controls.key6Switch);
}

TEST(SwitchKeys, OtherKeysChangeNothing) {
    ControlsState controls;
    WriteSoundFrame(controls);
    for (std::int32_t key : {0, 3, 4, 7, 10, -1}) {
        ApplySwitchKeyDown(controls, key, false);
        ApplySwitchKeyUp(controls, key);
    }
    EXPECT_FALSE(controls.key5Switch || controls.key6Switch || controls.key8Switch || controls.key9Switch);
    EXPECT_FALSE(controls.key5Held || controls.key6Held || controls.key8Held || controls.key9Held);
    ExpectNextFrame(controls, {}, "other keys");
}

TEST(SwitchKeys, LoadResetsOnlyTheSwitchesOfKeys5_6And8) {
    ControlsState controls;
    // No key up follows, so all four keys count as held when the reset runs.
    for (std::int32_t key : {5, 6, 8, 9}) ApplySwitchKeyDown(controls, key, false);
    controls.doorsClosed = true;
    controls.brakeSupplement = 12;
    controls.releasePhase = true;
    // The reset clears the switches without asking for their off sounds: slots 108 and 109 stay
    // unchanged in the second frame below.
    ResetSwitchesAtLoad(controls);
    EXPECT_FALSE(controls.key5Switch || controls.key6Switch || controls.key8Switch);
    EXPECT_TRUE(controls.key9Switch);
    // The held marks survive, so a key kept down through the reset does not toggle its switch
    // again until it is released.
    EXPECT_TRUE(controls.key5Held && controls.key6Held && controls.key8Held && controls.key9Held);
    EXPECT_TRUE(controls.doorsClosed && controls.releasePhase);
    EXPECT_EQ(controls.brakeSupplement, 12);
    // The requests made before Load still go out, after the first frame's stops.
    WriteSoundFrame(controls);
    // Keys 5 and 8 both asked for 107, which leaves one command in that slot.
    ExpectNextFrame(controls,
                    {{107, SoundPlayOnce}, {110, SoundPlayOnce}, {227, SoundPlayOnce}, {223, SoundPlayOnce},
                     {228, SoundStop}},
                    "second");
}

}  // namespace
