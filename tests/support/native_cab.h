// Meridash's core driven the way its entry points drive it, without Windows: for benchmarks, the
// allocation test and the frame fuzz. The audio engine is a stand-in whose calls do nothing, so
// the frame still restarts and commits it.
#pragma once

#include <cstdint>
#include <filesystem>
#include <vector>

#include "audio_engine.h"
#include "cab_frame.h"
#include "cab_session.h"
#include "cab_state.h"
#include "doors.h"
#include "module_chain.h"
#include "notch_data.h"
#include "random_draw.h"
#include "switch_keys.h"

namespace native_cab {

inline AudioEngineObject* QuietEngine() {
    static char engine;
    return reinterpret_cast<AudioEngineObject*>(&engine);
}

inline const AudioPlatform QuietAudio{
    .createEngine = nullptr,
    .createMasteringVoice = nullptr,
    .destroyVoice = nullptr,
    .startEngine = [](AudioEngineObject*) {},
    .commitChanges = [](AudioEngineObject*, std::uint32_t) {},
    .releaseEngine = nullptr,
    .startMediaFoundation = nullptr,
    .shutdownMediaFoundation = nullptr,
    .localTime = nullptr,
    .openLog = nullptr,
    .writeLog = nullptr,
    .closeLog = nullptr,
};

// A fixed sequence in place of the platform's random source.
struct CountingDraw {
    std::uint32_t next = 0x9E3779B9u;
    std::uint32_t operator()() { return next = next * 1664525u + 1013904223u; }
};

struct NativeCab {
    CabState cab;
    AudioState audio;
    std::vector<DetailModule> modules;
    ModuleChain chain;
    NotchData data;
    CountingDraw draw;
    std::vector<std::int32_t> panel = std::vector<std::int32_t>(256);
    std::vector<std::int32_t> sound = std::vector<std::int32_t>(256);

    // Load without loading modules (the caller sets them): the curve data read, then Start.
    void Load(const std::filesystem::path& notchFile) {
        LoadNotchData(data, notchFile);
        Start(draw);
    }

    // Load's steps that read no file, for a caller that sets the curve data itself: the chained
    // handles cleared, the engine, the starting values drawn from `loadDraw`.
    void Start(RandomDraw loadDraw) {
        ClearChainedHandles(chain);
        audio.audioEngine = QuietEngine();
        StartCabSession(cab, data, loadDraw);
    }

    Handles Elapse(const VehicleState& state, bool pKeyDown = false) {
        RestartAudioEngine(audio, QuietAudio, pKeyDown);
        return RunCabFrame(cab, audio, QuietAudio, modules, chain, data, state, panel.data(), sound.data(), draw);
    }

    void SetVehicleSpec(std::int32_t brakeNotches) { SetCabVehicleSpec(cab, brakeNotches); }
    void SetPower(std::int32_t notch) { SetDriverPower(cab.driver, notch); }
    void SetBrake(std::int32_t notch) { cab.driver.brake = notch; }
    void SetReverser(std::int32_t position) { cab.driver.reverser = position; }
    void KeyDown(std::int32_t key, bool shiftDown) { ApplySwitchKeyDown(cab.controls, key, shiftDown); }
    void KeyUp(std::int32_t key) { ApplySwitchKeyUp(cab.controls, key); }
    void DoorOpen() { ApplyDoorOpen(cab.controls); }
    void DoorClose() { CloseCabDoors(cab); }
};

}  // namespace native_cab
