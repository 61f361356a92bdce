/*
 * Runs one frame in a fixed order around a single Handles value: the module chain yields it, the
 * brake mode and output step work on it, the model reads a copy and the caller gets it back. The
 * frame step in cab.clock links the parts too, so moving a call across StartFrameClock changes
 * which step it sees.
 */
#include "cab_frame.h"

#include "brake_mode.h"
#include "cab_model.h"
#include "output_handles.h"
#include "sound_slots.h"
#include "traction.h"

namespace {

CabInputs CabModelInputs(const CabState& cab, const VehicleState& state, const Handles& output) {
    return CabInputs{state, output, cab.driver.power, cab.driver.reverser, cab.emergencyNotch,
                     cab.clock.frameDelta, cab.controls.brakeSupplement, cab.controls.key5Switch,
                     cab.controls.key6Switch};
}

}  // namespace

Handles RunCabFrame(CabState& cab, AudioState& audio, const AudioPlatform& platform,
                    std::vector<DetailModule>& modules, ModuleChain& chain, const NotchData& data,
                    const VehicleState& state, std::int32_t* panel, std::int32_t* sound, RandomDraw draw) {
    Handles output = ElapseModules(modules, chain, cab.driver, state, panel, sound);
    // Before the clock moves on: the brake mode works with the previous frame's step.
    ApplyBrakeMode(cab.controls, state, cab.emergencyNotch, cab.clock.frameDelta, output);
    SetOutputHandles(cab.controls, cab.driver, output);
    StartFrameClock(cab.clock, state.simulationTime);
    // Packed only now, because CabInputs copies the handles and the step; built earlier, it would
    // hold stale values.
    RunCabModel(cab.traction, cab.display, CabModelInputs(cab, state, output), data, panel, draw);
    WriteFirstSoundSlots(cab.controls, sound);
    NextOperationSet(audio);
    WriteLastSoundSlots(cab.controls, sound);
    CommitAudioChanges(audio, platform);
    AdvanceTimers(cab.traction, cab.clock.frameDelta);
    // Frames at 1000 and 1020 give a step of 20. An exception before this line keeps the old time,
    // so the next step spans both frames.
    EndFrameClock(cab.clock, state.simulationTime);
    return output;
}
