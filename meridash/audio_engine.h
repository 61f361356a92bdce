// Meridash's audio engine: started at Load with one mastering voice and a dated start-up log,
// restarted after a P-key press, committed under a fresh operation set every frame, destroyed with
// its voice at Dispose. No sound is played through it. The platform calls sit behind
// AudioPlatform so the whole sequence runs without Windows.
#pragma once

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <string_view>

#include "startup_log.h"

// The platform binding's objects: it completes the engine and its mastering voice with their
// interfaces, and casts the open log file from its C FILE* (StartupLogFile is never defined).
struct AudioEngineObject;
struct MasteringVoiceObject;
struct StartupLogFile;

// Results are the platform's 32-bit result codes, negative on failure.
struct AudioPlatform {
    std::int32_t (*createEngine)(AudioEngineObject** engine);  // flags 0, default processor
    // Default channels, rate and device, no effect chain, game-effects stream category. May
    // leave a voice behind when it fails.
    std::int32_t (*createMasteringVoice)(AudioEngineObject* engine, MasteringVoiceObject** voice);
    void (*destroyVoice)(MasteringVoiceObject* voice);
    void (*startEngine)(AudioEngineObject* engine);
    void (*commitChanges)(AudioEngineObject* engine, std::uint32_t operationSet);
    void (*releaseEngine)(AudioEngineObject* engine);
    std::int32_t (*startMediaFoundation)();
    void (*shutdownMediaFoundation)();
    LocalTime (*localTime)();
    // Creates the file anew (an existing one is emptied); null when it cannot be opened.
    StartupLogFile* (*openLog)(const std::filesystem::path& file);
    void (*writeLog)(StartupLogFile* log, std::string_view bytes);
    void (*closeLog)(StartupLogFile* log);
};

struct AudioState {
    AudioEngineObject* audioEngine = nullptr;
    MasteringVoiceObject* masteringVoice = nullptr;  // belongs to audioEngine once created
    bool engineRestartPending = false;               // P key seen, StartEngine not yet called
    std::atomic<std::uint32_t> operationSetCounter{0};  // frames since the library was loaded
    std::uint32_t operationSet = 0;                     // this frame's counter value
};

// Load: disposes of an engine an earlier session still holds, then creates the engine and its
// mastering voice and writes the start-up log in pluginFolder. Every failure ends it quietly after
// its log lines; a log that cannot be opened ends it before anything else is touched.
void StartAudioEngine(AudioState& audio, const AudioPlatform& platform, const std::filesystem::path& pluginFolder);

// First in the frame: carries out a restart the P key asked for in an earlier frame (it waits
// while there is no engine), then records whether the key is down now.
void RestartAudioEngine(AudioState& audio, const AudioPlatform& platform, bool pKeyDown);

// Mid-frame: the frame's operation set is the counter's next value (wrapping at 2^32).
void NextOperationSet(AudioState& audio);

// Late in the frame: commits the engine's pending changes under the frame's operation set.
void CommitAudioChanges(const AudioState& audio, const AudioPlatform& platform);

// Dispose: destroys the mastering voice, if any, right before it releases the engine, if any;
// both are null afterwards.
void DisposeAudioEngine(AudioState& audio, const AudioPlatform& platform);

// Library detachment without a Dispose, under the loader lock: releases the engine, if any, and
// leaves its voice. Destroying the voice waits for the engine's thread to end, and a thread cannot
// end while the loader lock is held: under Wine the unload hangs.
void ReleaseAudioEngine(AudioState& audio, const AudioPlatform& platform);
