#include "xaudio2_binding.h"

#include <windows.h>

#include <cstdio>

// The COM objects of XAudio2 2.8, declared with the slots we call; the others keep their places.
struct MasteringVoiceVtbl {
    void* voiceMethods[18];  // GetVoiceDetails ... GetOutputMatrix of IXAudio2Voice
    void(STDMETHODCALLTYPE* DestroyVoice)(MasteringVoiceObject* voice);
};

struct MasteringVoiceObject {
    const MasteringVoiceVtbl* vtbl;
};

struct AudioEngineVtbl {
    void* QueryInterface;
    void* AddRef;
    ULONG(STDMETHODCALLTYPE* Release)(AudioEngineObject* engine);
    void* RegisterForCallbacks;
    void* UnregisterForCallbacks;
    void* CreateSourceVoice;
    void* CreateSubmixVoice;
    HRESULT(STDMETHODCALLTYPE* CreateMasteringVoice)(AudioEngineObject* engine, MasteringVoiceObject** voice,
                                                     UINT32 inputChannels, UINT32 inputSampleRate, UINT32 flags,
                                                     LPCWSTR deviceId, const void* effectChain, int streamCategory);
    HRESULT(STDMETHODCALLTYPE* StartEngine)(AudioEngineObject* engine);
    void* StopEngine;
    HRESULT(STDMETHODCALLTYPE* CommitChanges)(AudioEngineObject* engine, UINT32 operationSet);
    void* GetPerformanceData;
    void* SetDebugConfiguration;
};

struct AudioEngineObject {
    const AudioEngineVtbl* vtbl;
};

namespace {

constexpr UINT32 DefaultProcessor = 1;
constexpr int GameEffectsCategory = 6;
constexpr ULONG MediaFoundationVersion = 0x20070;

using XAudio2CreateProc = HRESULT(WINAPI*)(AudioEngineObject** engine, UINT32 flags, UINT32 processor);
using MFStartupProc = HRESULT(WINAPI*)(ULONG version, DWORD flags);
using MFShutdownProc = HRESULT(WINAPI*)();

template <class Proc>
Proc Bind(HMODULE module, const char* name) {
    return reinterpret_cast<Proc>(reinterpret_cast<void*>(GetProcAddress(module, name)));
}

HRESULT LastError() { return HRESULT_FROM_WIN32(GetLastError()); }

// Each library is bound at the first Load that finds it and stays loaded for the rest of the
// process, holding that one reference: the engines it creates live in it, and DllMain may not
// free a library.
HMODULE engineLibrary = nullptr;
HMODULE mediaFoundationLibrary = nullptr;

// Null, with the load error still the thread's last error, when the library cannot be loaded.
HMODULE Bound(HMODULE& library, const wchar_t* name) {
    if (library == nullptr) library = LoadLibraryW(name);
    return library;
}

std::int32_t CreateEngine(AudioEngineObject** engine) {
    HMODULE library = Bound(engineLibrary, L"XAudio2_8.dll");
    if (library == nullptr) return LastError();
    const auto create = Bind<XAudio2CreateProc>(library, MAKEINTRESOURCEA(1));  // XAudio2Create
    if (create == nullptr) return LastError();
    return create(engine, 0, DefaultProcessor);
}

std::int32_t CreateMasteringVoice(AudioEngineObject* engine, MasteringVoiceObject** voice) {
    return engine->vtbl->CreateMasteringVoice(engine, voice, 0, 0, 0, nullptr, nullptr, GameEffectsCategory);
}

void DestroyVoice(MasteringVoiceObject* voice) { voice->vtbl->DestroyVoice(voice); }

void StartEngine(AudioEngineObject* engine) { engine->vtbl->StartEngine(engine); }

void CommitChanges(AudioEngineObject* engine, std::uint32_t operationSet) {
    engine->vtbl->CommitChanges(engine, operationSet);
}

void ReleaseEngine(AudioEngineObject* engine) { engine->vtbl->Release(engine); }

std::int32_t StartMediaFoundation() {
    HMODULE library = Bound(mediaFoundationLibrary, L"MFPlat.DLL");
    if (library == nullptr) return LastError();
    const auto startup = Bind<MFStartupProc>(library, "MFStartup");
    if (startup == nullptr) return LastError();
    return startup(MediaFoundationVersion, 0);
}

// Only called after a successful StartMediaFoundation, so the library is bound.
void ShutdownMediaFoundation() {
    const auto shutdown = Bind<MFShutdownProc>(mediaFoundationLibrary, "MFShutdown");
    if (shutdown != nullptr) shutdown();
}

LocalTime ReadLocalTime() {
    SYSTEMTIME t;
    GetLocalTime(&t);
    return LocalTime{t.wYear, t.wMonth, t.wDay, t.wHour, t.wMinute, t.wSecond, t.wMilliseconds};
}

// The lines arrive as finished UTF-8 with CR LF, so the file is written as bytes.
StartupLogFile* OpenLog(const std::filesystem::path& file) {
    return reinterpret_cast<StartupLogFile*>(_wfopen(file.c_str(), L"wb"));
}

void WriteLog(StartupLogFile* log, std::string_view bytes) {
    std::fwrite(bytes.data(), 1, bytes.size(), reinterpret_cast<std::FILE*>(log));
}

void CloseLog(StartupLogFile* log) { std::fclose(reinterpret_cast<std::FILE*>(log)); }

}  // namespace

const AudioPlatform XAudio2Platform{
    .createEngine = CreateEngine,
    .createMasteringVoice = CreateMasteringVoice,
    .destroyVoice = DestroyVoice,
    .startEngine = StartEngine,
    .commitChanges = CommitChanges,
    .releaseEngine = ReleaseEngine,
    .startMediaFoundation = StartMediaFoundation,
    .shutdownMediaFoundation = ShutdownMediaFoundation,
    .localTime = ReadLocalTime,
    .openLog = OpenLog,
    .writeLog = WriteLog,
    .closeLog = CloseLog,
};
