#include "audio_engine.h"

#include <utility>

namespace {

// Engine creation and mastering voice; the log is open.
void CreateEngineAndVoice(AudioState& audio, const AudioPlatform& platform, StartupLogFile* log) {
    const std::int32_t engineResult = platform.createEngine(&audio.audioEngine);
    if (engineResult < 0) {
        audio.audioEngine = nullptr;  // a failed creation holds no engine
        platform.writeLog(log, StartupLogEngineFailure(static_cast<std::uint32_t>(engineResult)));
        return;
    }
    platform.writeLog(log, StartupLogEngineCreated);

    // A creation that fails may leave the out-parameter unwritten: what it held then must not be
    // taken for this engine's voice.
    audio.masteringVoice = nullptr;
    const std::int32_t voiceResult = platform.createMasteringVoice(audio.audioEngine, &audio.masteringVoice);
    if (voiceResult < 0) {
        platform.writeLog(log, StartupLogVoiceFailure(static_cast<std::uint32_t>(voiceResult)));
        if (audio.masteringVoice != nullptr) {
            platform.destroyVoice(audio.masteringVoice);
            audio.masteringVoice = nullptr;
        }
        return;
    }
    platform.writeLog(log, StartupLogVoiceCreated);

    if (platform.startMediaFoundation() >= 0) platform.shutdownMediaFoundation();
    platform.writeLog(log, StartupLogCompletion(platform.localTime()));
}

}  // namespace

void StartAudioEngine(AudioState& audio, const AudioPlatform& platform, const std::filesystem::path& pluginFolder) {
    // An engine still held belongs to a session whose Dispose never got this far (a module's
    // Dispose raised): it goes before this session's, or it would run on with nothing to end it.
    DisposeAudioEngine(audio, platform);
    StartupLogFile* log = platform.openLog(pluginFolder / std::filesystem::path(StartupLogName));
    if (log == nullptr) return;
    platform.writeLog(log, StartupLogOpening(platform.localTime()));
    CreateEngineAndVoice(audio, platform, log);
    platform.closeLog(log);
}

void RestartAudioEngine(AudioState& audio, const AudioPlatform& platform, bool pKeyDown) {
    if (audio.engineRestartPending && audio.audioEngine != nullptr) {
        platform.startEngine(audio.audioEngine);
        audio.engineRestartPending = false;
    }
    if (pKeyDown) audio.engineRestartPending = true;
}

void NextOperationSet(AudioState& audio) {
    audio.operationSet = audio.operationSetCounter.fetch_add(1) + 1;
}

void CommitAudioChanges(const AudioState& audio, const AudioPlatform& platform) {
    if (audio.audioEngine != nullptr) platform.commitChanges(audio.audioEngine, audio.operationSet);
}

void DisposeAudioEngine(AudioState& audio, const AudioPlatform& platform) {
    if (audio.audioEngine == nullptr) return;
    // Windows' final Release destroys the engine's voices; Wine's keeps the engine, its threads and
    // its memory alive while the mastering voice lives, so the voice goes first.
    if (MasteringVoiceObject* voice = std::exchange(audio.masteringVoice, nullptr)) platform.destroyVoice(voice);
    ReleaseAudioEngine(audio, platform);
}

void ReleaseAudioEngine(AudioState& audio, const AudioPlatform& platform) {
    AudioEngineObject* engine = audio.audioEngine;
    if (engine == nullptr) return;
    audio.audioEngine = nullptr;
    platform.releaseEngine(engine);
}
