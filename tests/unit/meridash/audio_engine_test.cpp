/*
 * Runs the audio engine's start, per-frame, dispose and release functions against a fake
 * AudioPlatform and checks which platform calls they make, in what order, what goes to the startup
 * log and which pointers AudioState keeps. The fixture points the global fake at its own
 * FakePlatform; the table's functions read their scripted results from there and record their
 * calls there. Tests usually script results first, call StartAudioEngine, empty the list with
 * TakeCalls and then compare what later calls add. AudioState outlives an engine, so several tests
 * load more than once on the same object.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "audio_engine.h"

// The fakes' objects: their addresses, and which engine made a voice.
struct AudioEngineObject {
    int id;
};
struct MasteringVoiceObject {
    int id;
    int engineCreation = 0;  // the engine creation that made it
};
struct StartupLogFile {
    int id;
};

namespace {

// Records every platform call in order and answers as scripted.
struct FakePlatform {
    // One object of each kind serves every creation, so a new engine has the same address as the
    // old one; engineCreations and engineReleased tell them apart.
    AudioEngineObject engine{1};
    MasteringVoiceObject voice{2};
    StartupLogFile file{3};
    bool logOpens = true;
    std::int32_t engineResult = 0;
    std::int32_t voiceResult = 0;
    // With a failing voiceResult, chooses whether the creation still hands out a voice or leaves
    // the caller's pointer as it was.
    bool voiceLeftOnFailure = false;
    std::int32_t mediaFoundationResult = 0;
    int engineCreations = 0;  // each successful creation is a new engine
    bool engineReleased = false;
    // Handed out in turn: in a full start the first opens the log and the second stands before its
    // last line. The single-digit values show that nothing is padded with zeros.
    std::vector<LocalTime> times{{2022, 8, 12, 22, 6, 5, 83}, {2023, 12, 31, 9, 0, 10, 7}};
    std::size_t nextTime = 0;

    std::vector<std::string> calls;
    std::filesystem::path logPath;
    std::string log;
};

// The table's functions capture nothing, so they reach the current test's script through this
// pointer; the fixture sets it and clears it again.
FakePlatform* fake = nullptr;

const AudioPlatform FakeAudioPlatform{
    .createEngine =
        [](AudioEngineObject** engine) {
            fake->calls.push_back("createEngine");
            // Zero and positive results both count as success, as with an HRESULT; a negative one
            // leaves the caller's pointer untouched.
            if (fake->engineResult >= 0) {
                *engine = &fake->engine;
                ++fake->engineCreations;
                fake->engineReleased = false;
            }
            return fake->engineResult;
        },
    .createMasteringVoice =
        [](AudioEngineObject* engine, MasteringVoiceObject** voice) {
            EXPECT_EQ(engine, &fake->engine);
            fake->calls.push_back("createMasteringVoice");
            if (fake->voiceResult >= 0 || fake->voiceLeftOnFailure) {
                fake->voice.engineCreation = fake->engineCreations;
                *voice = &fake->voice;
            }
            return fake->voiceResult;
        },
    .destroyVoice =
        [](MasteringVoiceObject* voice) {
            EXPECT_EQ(voice, &fake->voice);
            // A voice is stale once its engine has been released or a newer engine made. The call
            // is then recorded under another name, so a comparison with plain "destroyVoice"
            // fails.
            const bool stale = fake->engineReleased || voice->engineCreation != fake->engineCreations;
            fake->calls.push_back(stale ? "destroyVoice of a released engine" : "destroyVoice");
        },
    .startEngine =
        [](AudioEngineObject* engine) {
            EXPECT_EQ(engine, &fake->engine);
            fake->calls.push_back("startEngine");
        },
    .commitChanges =
        [](AudioEngineObject* engine, std::uint32_t operationSet) {
            EXPECT_EQ(engine, &fake->engine);
            fake->calls.push_back("commitChanges " + std::to_string(operationSet));
        },
    .releaseEngine =
        [](AudioEngineObject* engine) {
            EXPECT_EQ(engine, &fake->engine);
            fake->calls.push_back("releaseEngine");
            fake->engineReleased = true;
        },
    .startMediaFoundation =
        [] {
            fake->calls.push_back("startMediaFoundation");
            return fake->mediaFoundationResult;
        },
    .shutdownMediaFoundation = [] { fake->calls.push_back("shutdownMediaFoundation"); },
    .localTime =
        [] {
            fake->calls.push_back("localTime");
            return fake->times.at(fake->nextTime++ % fake->times.size());
        },
    .openLog =
        [](const std::filesystem::path& file) -> StartupLogFile* {
            fake->calls.push_back("openLog");
            fake->logPath = file;
            return fake->logOpens ? &fake->file : nullptr;
        },
    .writeLog =
        [](StartupLogFile* log, std::string_view bytes) {
            EXPECT_EQ(log, &fake->file);
            // Not added to calls, so the call lists do not depend on how many writes the log text
            // is split into.
            fake->log += bytes;
        },
    .closeLog =
        [](StartupLogFile* log) {
            EXPECT_EQ(log, &fake->file);
            fake->calls.push_back("closeLog");
        },
};

class AudioEngine : public ::testing::Test {
protected:
    // Members are built before this body runs, so platform already exists although it is declared
    // further down. Assigning a fresh FakePlatform later keeps its address, and the pointer with
    // it.
    AudioEngine() { fake = &platform; }
    ~AudioEngine() override { fake = nullptr; }

    // One frame's audio steps, in the order the frame runs them.
    void Frame(bool pKeyDown) {
        // The restart step comes first and acts on a request from an earlier frame before it notes
        // this frame's key, which is what delays the restart by one frame.
        RestartAudioEngine(audio, FakeAudioPlatform, pKeyDown);
        NextOperationSet(audio);
        CommitAudioChanges(audio, FakeAudioPlatform);
    }

    std::vector<std::string> TakeCalls() { return std::exchange(platform.calls, {}); }

    FakePlatform platform;
    AudioState audio;
};

using Calls = std::vector<std::string>;

const std::string OpeningLines = "2022年8月12日22時6分5秒83\r\nXAudio2初期化開始\r\n";

TEST_F(AudioEngine, SuccessfulStartWritesSixLinesBesideThePlugin) {
    StartAudioEngine(audio, FakeAudioPlatform, std::filesystem::path(u8"C:/Sim/列車/"));
    EXPECT_EQ(platform.logPath, std::filesystem::path(u8"C:/Sim/列車/XAudio2初期化ログ.txt"));
    EXPECT_EQ(platform.log, OpeningLines +
                                "XAudio2作成成功\r\n"
                                "マスターボイスの作成成功\r\n"
                                "2023年12月31日9時0分10秒7\r\n"
                                "XAudio2初期化完了\r\n");
    EXPECT_EQ(TakeCalls(), (Calls{"openLog", "localTime", "createEngine", "createMasteringVoice",
                                  "startMediaFoundation", "shutdownMediaFoundation", "localTime", "closeLog"}));
    EXPECT_EQ(audio.audioEngine, &platform.engine);
    EXPECT_EQ(audio.masteringVoice, &platform.voice);
}

TEST_F(AudioEngine, FailuresEndTheLogAtTheirLines) {
    struct Case {
        const char* name;
        std::int32_t engineResult, voiceResult;
        bool voiceLeft;
        std::int32_t mediaFoundationResult;
        std::string logAfterOpening;
        Calls calls;
        bool engineKept;
    };
    const std::string created = "XAudio2作成成功\r\n";
    const std::string completed =
        "マスターボイスの作成成功\r\n2023年12月31日9時0分10秒7\r\nXAudio2初期化完了\r\n";
    // The failing results are negative once converted to std::int32_t. The error code's case
    // differs by stage: 0x8007007e in lower case for the engine, 0X8889000A in upper case, prefix
    // included, for the voice. A failed Media Foundation start writes no error line and only skips
    // the shutdown; the log still completes.
    const Case cases[] = {
        {"engine creation", std::int32_t(0x80004005), 0, false, 0, "XAudio2作成失敗\r\nエラー:0x80004005\r\n",
         {"openLog", "localTime", "createEngine", "closeLog"}, false},
        {"missing engine library", std::int32_t(0x8007007e), 0, false, 0,
         "XAudio2作成失敗\r\nエラー:0x8007007e\r\n", {"openLog", "localTime", "createEngine", "closeLog"}, false},
        {"voice, none left", 0, std::int32_t(0x88960001), false, 0,
         created + "マスターボイスの作成失敗\r\nエラー:0X88960001\r\n",
         {"openLog", "localTime", "createEngine", "createMasteringVoice", "closeLog"}, true},
        {"voice, one left", 0, std::int32_t(0x8889000a), true, 0,
         created + "マスターボイスの作成失敗\r\nエラー:0X8889000A\r\n",
         {"openLog", "localTime", "createEngine", "createMasteringVoice", "destroyVoice", "closeLog"}, true},
        {"Media Foundation start", 0, 0, false, std::int32_t(0xc00d36e3), created + completed,
         {"openLog", "localTime", "createEngine", "createMasteringVoice", "startMediaFoundation", "localTime",
          "closeLog"},
         true},
        {"positive results succeed", 1, 1, false, 1, created + completed,
         {"openLog", "localTime", "createEngine", "createMasteringVoice", "startMediaFoundation",
          "shutdownMediaFoundation", "localTime", "closeLog"},
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        platform = FakePlatform{};
        // A case may leave its engine held, and StartAudioEngine would then begin with
        // destroyVoice and releaseEngine; clearing the pointers keeps those calls out of the next
        // list.
        audio.audioEngine = nullptr;
        audio.masteringVoice = nullptr;
        platform.engineResult = c.engineResult;
        platform.voiceResult = c.voiceResult;
        platform.voiceLeftOnFailure = c.voiceLeft;
        platform.mediaFoundationResult = c.mediaFoundationResult;
        StartAudioEngine(audio, FakeAudioPlatform, "D:/");
        EXPECT_EQ(platform.log, OpeningLines + c.logAfterOpening);
        EXPECT_EQ(TakeCalls(), c.calls);
        EXPECT_EQ(audio.audioEngine, c.engineKept ? &platform.engine : nullptr);
        EXPECT_EQ(audio.masteringVoice, c.engineKept && c.voiceResult >= 0 ? &platform.voice : nullptr);
    }
}

TEST_F(AudioEngine, ALogThatCannotBeOpenedLeavesEverythingUntouched) {
    platform.logOpens = false;
    StartAudioEngine(audio, FakeAudioPlatform, "D:/");
    EXPECT_EQ(TakeCalls(), Calls{"openLog"});
    EXPECT_EQ(audio.audioEngine, nullptr);
    // The frames then make no engine call, and a P-key request waits.
    Frame(true);
    Frame(false);
    EXPECT_TRUE(TakeCalls().empty());
    // The key was down in the first frame only; with no engine to start, the second frame leaves
    // the request set.
    EXPECT_TRUE(audio.engineRestartPending);
}

TEST_F(AudioEngine, PKeyRestartsTheEngineOneFrameLateAndEveryFrameCommitsANewOperationSet) {
    StartAudioEngine(audio, FakeAudioPlatform, "D:/");
    TakeCalls();
    std::vector<Calls> frames;
    for (int frame = 1; frame <= 13; ++frame) {
        // Key down in frames 10 and 11 gives startEngine in 11 and 12. Frame 11 serves the request
        // of frame 10 and sets a new one, and frame 12, with the key up, leaves none.
        Frame(frame == 10 || frame == 11);
        frames.push_back(TakeCalls());
    }
    for (int frame = 1; frame <= 13; ++frame) {
        Calls expected;
        if (frame == 11 || frame == 12) expected.push_back("startEngine");
        expected.push_back("commitChanges " + std::to_string(frame));
        EXPECT_EQ(frames[frame - 1], expected) << "frame " << frame;
    }
    EXPECT_FALSE(audio.engineRestartPending);
}

TEST_F(AudioEngine, PendingRestartAndCounterOutliveFramesWithoutEngineAndLaterLoads) {
    Frame(true);  // no engine yet: the request waits, the count goes on
    Frame(false);
    EXPECT_TRUE(TakeCalls().empty());
    // The two frames without an engine used up numbers 1 and 2 though nothing was committed, so
    // the first commit after the load is 3.
    EXPECT_EQ(audio.operationSet, 2u);

    StartAudioEngine(audio, FakeAudioPlatform, "D:/");
    TakeCalls();
    Frame(false);
    Frame(false);
    EXPECT_EQ(TakeCalls(), (Calls{"startEngine", "commitChanges 3", "commitChanges 4"}));

    DisposeAudioEngine(audio, FakeAudioPlatform);
    StartAudioEngine(audio, FakeAudioPlatform, "D:/");
    TakeCalls();
    Frame(false);
    // Neither the disposal nor the new load resets the counter, and the request served earlier is
    // not repeated.
    EXPECT_EQ(TakeCalls(), Calls{"commitChanges 5"});
}

// No audio device at the second Load: the voice creation fails and writes nothing, so the voice
// that a release without Dispose left must not be what it destroys.
TEST_F(AudioEngine, AFailedVoiceCreationAfterAReloadLeavesTheReleasedEnginesVoiceAlone) {
    StartAudioEngine(audio, FakeAudioPlatform, "D:/");
    ReleaseAudioEngine(audio, FakeAudioPlatform);
    // Set only now, so the first load made a voice. The release leaves its pointer in audio;
    // StartAudioEngine has to clear it before the creation, or the failure path would find it and
    // destroy a voice of the released engine.
    platform.voiceResult = std::int32_t(0x88890017);
    TakeCalls();
    StartAudioEngine(audio, FakeAudioPlatform, "D:/");
    EXPECT_EQ(TakeCalls(), (Calls{"openLog", "localTime", "createEngine", "createMasteringVoice", "closeLog"}));
    EXPECT_EQ(audio.audioEngine, &platform.engine);
    EXPECT_EQ(audio.masteringVoice, nullptr);
}

TEST_F(AudioEngine, OperationSetWrapsAtTwoToTheThirtyTwo) {
    // NextOperationSet raises the counter and puts the new value in operationSet. Unsigned
    // arithmetic wraps: 0xFFFFFFFE + 1 is 0xFFFFFFFF, and the next step gives 0.
    audio.operationSetCounter = 0xFFFFFFFEu;
    NextOperationSet(audio);
    EXPECT_EQ(audio.operationSet, 0xFFFFFFFFu);
    NextOperationSet(audio);
    EXPECT_EQ(audio.operationSet, 0u);
}

// Wine's engine runs on while its mastering voice lives, so Dispose destroys the voice first, while
// the engine is still held.
TEST_F(AudioEngine, DisposeDestroysTheVoiceRightBeforeReleasingTheEngineOnce) {
    const struct Case {
        const char* name;
        std::int32_t voiceResult;
        bool logOpens;
        Calls calls;
    } cases[] = {
        {"voice made", 0, true, {"destroyVoice", "releaseEngine"}},
        {"voice creation failed", std::int32_t(0x88890017), true, {"releaseEngine"}},
        {"no engine", 0, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        platform = FakePlatform{};
        audio.audioEngine = nullptr;
        audio.masteringVoice = nullptr;
        platform.voiceResult = c.voiceResult;
        platform.logOpens = c.logOpens;
        StartAudioEngine(audio, FakeAudioPlatform, "D:/");
        TakeCalls();
        DisposeAudioEngine(audio, FakeAudioPlatform);
        EXPECT_EQ(audio.audioEngine, nullptr);
        EXPECT_EQ(audio.masteringVoice, nullptr);
        // Finds both pointers null and calls nothing; the frame after it commits nothing either,
        // so the list holds the first disposal alone.
        DisposeAudioEngine(audio, FakeAudioPlatform);
        Frame(false);
        EXPECT_EQ(TakeCalls(), c.calls);
    }
}

// A Dispose that a module's exception cut short leaves the engine held: the next Load ends it
// before it makes its own.
TEST_F(AudioEngine, ALoadWhileAnEngineIsStillHeldDisposesOfItFirst) {
    StartAudioEngine(audio, FakeAudioPlatform, "D:/");
    TakeCalls();
    StartAudioEngine(audio, FakeAudioPlatform, "D:/");
    // The old engine ends before the new log is opened; plain "destroyVoice" shows that its voice
    // went while the engine was not yet released.
    EXPECT_EQ(TakeCalls(), (Calls{"destroyVoice", "releaseEngine", "openLog", "localTime", "createEngine",
                                  "createMasteringVoice", "startMediaFoundation", "shutdownMediaFoundation",
                                  "localTime", "closeLog"}));
    EXPECT_EQ(audio.audioEngine, &platform.engine);
    EXPECT_EQ(audio.masteringVoice, &platform.voice);
}

// At detachment the voice stays: its destruction would wait, under the loader lock, for the
// engine's thread to end.
TEST_F(AudioEngine, ReleaseAtDetachmentTakesTheEngineOnceAndLeavesTheVoice) {
    StartAudioEngine(audio, FakeAudioPlatform, "D:/");
    TakeCalls();
    ReleaseAudioEngine(audio, FakeAudioPlatform);
    EXPECT_EQ(audio.audioEngine, nullptr);
    EXPECT_EQ(audio.masteringVoice, &platform.voice);
    ReleaseAudioEngine(audio, FakeAudioPlatform);
    // Without an engine even a key press leads to no call, so the single releaseEngine is the
    // whole list.
    Frame(true);
    Frame(false);
    EXPECT_EQ(TakeCalls(), Calls{"releaseEngine"});
}

}  // namespace
