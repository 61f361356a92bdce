/*
 * Turns key presses into switch changes and sound requests. A press passes through Toggle, which
 * flips the switch only when the key's held flag is clear, and the new position then picks which
 * sound triggers in the shared ControlsState are requested. The key's release clears the flag, so
 * until it arrives further presses of that key have no effect.
 */
#include "switch_keys.h"

#include "written_sound_slots.h"

namespace {

// False when the key is still held from an earlier press.
bool Toggle(bool& switchOn, bool& held) {
    if (held) return false;
    held = true;
    switchOn = !switchOn;
    return true;
}

void Play(ControlsState& controls, std::size_t index) { RequestPlay(controls.soundTriggers[index]); }

void Stop(ControlsState& controls, std::size_t index) { RequestStop(controls.soundTriggers[index]); }

}  // namespace

void ApplySwitchKeyDown(ControlsState& controls, std::int32_t key, bool shiftDown) {
    switch (key) {
        case 5:
            if (!shiftDown && Toggle(controls.key5Switch, controls.key5Held))
                Play(controls, controls.key5Switch ? SoundIndex(107) : SoundIndex(108));
            break;
        case 6:
            // The order is the reverse of key 5: on takes the higher slot, 110, and off takes 109.
            if (!shiftDown && Toggle(controls.key6Switch, controls.key6Held))
                Play(controls, controls.key6Switch ? SoundIndex(110) : SoundIndex(109));
            break;
        // Shares slots 107 and 108 with key 5, but has its own switch and held flag.
        case 8:
            if (Toggle(controls.key8Switch, controls.key8Held))
                Play(controls, controls.key8Switch ? SoundIndex(107) : SoundIndex(108));
            break;
        case 9:
            if (!Toggle(controls.key9Switch, controls.key9Held)) break;
            if (controls.key9Switch) {
                // Sounds 227 and 228 replace each other, so the outgoing one is stopped as the
                // other is requested.
                Stop(controls, SoundIndex(228));
                Play(controls, SoundIndex(227));
                Play(controls, SoundIndex(223));
            } else {
                Stop(controls, SoundIndex(227));
                Play(controls, SoundIndex(228));
                Play(controls, SoundIndex(224));
            }
            break;
        default:
            break;
    }
}

void ApplySwitchKeyUp(ControlsState& controls, std::int32_t key) {
    switch (key) {
        case 5: controls.key5Held = false; break;
        case 6: controls.key6Held = false; break;
        case 8: controls.key8Held = false; break;
        case 9: controls.key9Held = false; break;
        default: break;
    }
}

void ResetSwitchesAtLoad(ControlsState& controls) {
    // A key held across Load still needs its release before it can toggle again.
    controls.key5Switch = false;
    controls.key6Switch = false;
    controls.key8Switch = false;
}
