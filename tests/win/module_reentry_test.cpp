// Meridash's module host against train folders that lead back into it: a list that names the
// plug-in itself, two hosts that list each other, modules that call back into their host, a
// module whose Load or Dispose fails, and a reload whose list no longer holds the chain's modules.
// The test is the host here and must survive each of them.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "host_exception.h"
#include "module_log.h"
#include "module_paths.h"
#include "plugin_library.h"
#include "temp_plugin_folder.h"
#include "unwinding_call.h"

namespace {

using Texts = std::vector<std::string>;

// True when no handle on the file is left open: an exclusive open succeeds.
bool IsClosed(const std::filesystem::path& file) {
    const HANDLE handle = CreateFileW(file.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    if (handle == INVALID_HANDLE_VALUE) return false;
    CloseHandle(handle);
    return true;
}

std::string CallBackError(const std::string& entry) {
    return entry + " was called back from a detail module while Meridash was calling the modules of detailmodulesx64.txt";
}

// A Meridash of its own, loaded from a fresh plug-in folder.
struct Host {
    TempPluginFolder folder;
    std::filesystem::path dll;
    PluginLibrary plugin;
    std::vector<std::int32_t> panel = std::vector<std::int32_t>(256, 0);
    std::vector<std::int32_t> sound = std::vector<std::int32_t>(256, 0);
    std::int32_t time = 0;

    Host() {
        ResetModuleLog();
        folder.WriteMinimalNotchFolder();
        dll = folder.CopyBuilt(L"Meridash.dll");
        EXPECT_TRUE(LoadPluginLibrary(dll, plugin));
    }
    ~Host() {
        ResetModuleLog();
        if (plugin.module == nullptr) return;
        CatchHostException([&] { plugin.Dispose(); });
        FreePluginLibrary(plugin);
    }

    std::filesystem::path Module(const std::wstring& as, const std::wstring& built = L"recording_module.dll") {
        return folder.CopyBuilt(built, as);
    }

    HostException Load(const std::string& list) {
        folder.Write(L"detailmodulesx64.txt", list);
        return CatchHostException([&] { plugin.Load(); });
    }

    Handles Frame() {
        VehicleState state{};
        state.simulationTime = time += 20;
        return plugin.Elapse(state, panel.data(), sound.data());
    }
};

// Runs call on a stack 64 KiB deeper than the caller's, below the frames of any entry point
// that an earlier error abandoned there.
[[gnu::noinline]] void OnDeeperStack(const std::function<void()>& call) {
    volatile char depth[64 * 1024];
    depth[0] = 0;
    call();
    depth[sizeof depth - 1] = 0;
}

// A host that catches a module's own structured exception with a vectored handler and jumps
// back to the call, abandoning every frame between (CatchHostException does so for our
// plug-ins' exception only). The handler is added once and stays, as CatchHostException's does.
constexpr DWORD ModuleDisposeCode = 0xE0004321;
void* jumpBack[5];
bool jumpBackArmed = false;
DWORD jumpedCode = 0;

LONG CALLBACK JumpBackFromModuleException(EXCEPTION_POINTERS* info) {
    if (!jumpBackArmed || info->ExceptionRecord->ExceptionCode != ModuleDisposeCode) return EXCEPTION_CONTINUE_SEARCH;
    jumpBackArmed = false;
    jumpedCode = info->ExceptionRecord->ExceptionCode;
    __builtin_longjmp(jumpBack, 1);
}

// True when the call raised the module's exception and was abandoned; `code` is then its code.
[[gnu::noinline]] bool CallJumpingBack(void (*entry)(), std::uint32_t& code) {
    static const PVOID handler = AddVectoredExceptionHandler(1, JumpBackFromModuleException);
    (void)handler;
    jumpedCode = 0;
    jumpBackArmed = true;
    if (__builtin_setjmp(jumpBack) == 0) entry();
    jumpBackArmed = false;
    code = jumpedCode;
    return jumpedCode != 0;
}

struct HostKind {
    const char* name;
    bool (*call)(void (*entry)(), std::uint32_t& code);
};
const HostKind HostKinds[] = {{"a host that jumps back", CallJumpingBack}, {"a host that unwinds", CallUnwinding}};

TEST(ModuleReentry, AListThatNamesThisPluginInAnySpellingSkipsIt) {
    const std::vector<std::function<std::string(const Host&)>> spellings = {
        [](const Host&) { return "Meridash.dll"; },
        [](const Host&) { return "MERIDASH.DLL"; },
        [](const Host&) { return "Notch\\..\\.\\Meridash.dll"; },
        [](const Host&) { return "Notch/../meridash.dll"; },
        [](const Host& h) { return Utf8(h.dll); },
    };
    for (const auto& spelling : spellings) {
        Host h;
        h.Module(L"A.dll");
        const std::string self = spelling(h);
        const HostException e = h.Load(self + "\nA.dll\n");
        EXPECT_FALSE(e.raised) << self << ": " << e.text;
        EXPECT_EQ(CallTexts("Load"), Texts{"A.dll Load"}) << self;
        h.plugin.Dispose();
        FreePluginLibrary(h.plugin);
        EXPECT_FALSE(IsLoaded(h.dll)) << self << ": a reference to itself was left behind";
    }
}

TEST(ModuleReentry, TwoHostsThatListEachOtherEndLoadWithAnErrorAndDisposeReleasesBoth) {
    Host x;
    const std::filesystem::path a = x.Module(L"A.dll");
    TempPluginFolder other;
    other.WriteMinimalNotchFolder();
    const std::filesystem::path y = other.CopyBuilt(L"Meridash.dll");
    other.Write(L"detailmodulesx64.txt", Utf8(x.dll));

    const HostException e = x.Load(Utf8(y) + "\nA.dll");
    EXPECT_TRUE(e.raised);
    EXPECT_EQ(e.type, "runtime_error");
    EXPECT_EQ(e.text, CallBackError("Load"));
    EXPECT_TRUE(IsLoaded(y));
    EXPECT_FALSE(IsLoaded(a));

    // The failed Load was never unwound; the host's next calls may come from anywhere on its stack.
    HostException disposed;
    OnDeeperStack([&] { disposed = CatchHostException([&] { x.plugin.Dispose(); }); });
    EXPECT_FALSE(disposed.raised) << disposed.text;
    EXPECT_FALSE(IsLoaded(y));

    EXPECT_FALSE(x.Load("A.dll").raised);
    EXPECT_EQ(CallTexts("Load"), Texts{"A.dll Load"});
    x.plugin.Dispose();
    FreePluginLibrary(x.plugin);
    EXPECT_FALSE(IsLoaded(x.dll)) << "the other host kept its reference";
}

TEST(ModuleReentry, AModuleThatCallsBackIntoItsHostGetsTheErrorAndTheHostGoesOn) {
    struct Case {
        const char* name;
        const char* whenModuleGets;                    // the module's logged call
        std::function<void(Host&)> callBack;           // what the module then calls in its host
        std::function<void(Host&)> hostCall;           // what the host calls to set it off
        const char* refused;                           // the entry point refused, or none
    };
    const auto load = [](Host& h) { h.plugin.Load(); };
    const auto dispose = [](Host& h) { h.plugin.Dispose(); };
    const auto frame = [](Host& h) { h.Frame(); };
    const Case cases[] = {
        {"Load from KeyDown", "KeyDown 1", load, [](Host& h) { h.plugin.KeyDown(1); }, "Load"},
        {"Load from SetPower", "SetPower 3", load, [&](Host& h) { h.plugin.SetPower(3); h.Frame(); }, "Load"},
        {"Load from Load", "Load", load, load, "Load"},
        {"Dispose from Elapse", "Elapse", dispose, frame, "Dispose"},
        {"Elapse from Elapse", "Elapse", frame, frame, "Elapse"},
        {"GetPluginVersion from DoorOpen", "DoorOpen", [](Host& h) { h.plugin.GetPluginVersion(); },
         [](Host& h) { h.plugin.DoorOpen(); }, "GetPluginVersion"},
        {"Dispose from Dispose", "Dispose", dispose, dispose, nullptr},  // merged into the running one
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Host h;
        const std::filesystem::path a = h.Module(L"A.dll");
        h.folder.Write(L"detailmodulesx64.txt", "A.dll");
        const bool setOffByLoad = std::strcmp(c.whenModuleGets, "Load") == 0;
        if (!setOffByLoad) {
            ASSERT_FALSE(CatchHostException([&] { h.plugin.Load(); }).raised);
        }
        int callBacks = 0;
        OnModuleCall([&](const ModuleCall& call) {
            if (call.call == c.whenModuleGets && callBacks++ == 0) c.callBack(h);
        });
        const HostException e = CatchHostException([&] { c.hostCall(h); });
        OnModuleCall(nullptr);
        EXPECT_EQ(callBacks, 1);
        if (c.refused == nullptr) {
            EXPECT_FALSE(e.raised) << e.text;
            EXPECT_FALSE(IsLoaded(a));
            continue;
        }
        EXPECT_TRUE(e.raised);
        EXPECT_EQ(e.type, "runtime_error");
        EXPECT_EQ(e.text, CallBackError(c.refused));
        // The list is whole and the host answers.
        ModuleCalls().clear();
        h.plugin.HornBlow(7);
        EXPECT_EQ(h.plugin.GetPluginVersion(), 0x20000);
        h.plugin.Dispose();
        EXPECT_EQ(CallTexts(), (Texts{"A.dll HornBlow 7", "A.dll GetPluginVersion", "A.dll Dispose", "A.dll detach"}));
        EXPECT_FALSE(IsLoaded(a));
    }
}

TEST(ModuleReentry, AModuleWhoseLoadFailsIsDisposedAndReleasedByDispose) {
    Host h;
    const std::filesystem::path a = h.Module(L"A.dll");
    const std::filesystem::path r = h.Module(L"R.dll", L"recording_module_fails_load.dll");
    const std::filesystem::path b = h.Module(L"B.dll");
    const HostException e = h.Load("A.dll\nR.dll\nB.dll");
    EXPECT_TRUE(e.raised);
    EXPECT_EQ(e.text, "module Load failed");
    EXPECT_EQ(CallTexts(), (Texts{"A.dll attach", "A.dll Load", "R.dll attach", "R.dll Load"}));
    EXPECT_FALSE(IsLoaded(b));

    ResetModuleLog();
    h.plugin.Dispose();
    EXPECT_EQ(CallTexts(), (Texts{"A.dll Dispose", "A.dll detach", "R.dll Dispose", "R.dll detach"}));
    EXPECT_FALSE(IsLoaded(a) || IsLoaded(r));
    // The list that the failed Load was reading is closed too, so an editor can replace it.
    EXPECT_TRUE(IsClosed(h.folder.path / L"detailmodulesx64.txt"));

    // The failed Load was never unwound: the next one works all the same.
    EXPECT_FALSE(h.Load("B.dll").raised);
    EXPECT_EQ(CallTexts("Load"), Texts{"B.dll Load"});
}

// The same under a host that unwinds our frames as it catches the error.
TEST(ModuleReentry, AFailedLoadThatTheHostUnwindsIsReleasedByDisposeAndLoadWorksAgain) {
    Host h;
    const std::filesystem::path r = h.Module(L"R.dll", L"recording_module_fails_load.dll");
    const std::filesystem::path list = h.folder.Write(L"detailmodulesx64.txt", "R.dll");
    std::uint32_t code = 0;
    EXPECT_TRUE(CallUnwinding(h.plugin.Load, code));
    EXPECT_EQ(code, 0xE0504C47u);

    ResetModuleLog();
    EXPECT_FALSE(CallUnwinding(h.plugin.Dispose, code));
    EXPECT_EQ(CallTexts(), (Texts{"R.dll Dispose", "R.dll detach"}));
    EXPECT_FALSE(IsLoaded(r));
    EXPECT_TRUE(IsClosed(list));

    h.Module(L"A.dll");
    EXPECT_FALSE(h.Load("A.dll").raised);
    EXPECT_EQ(CallTexts("Load"), Texts{"A.dll Load"});
}

// D's Dispose raises: A is released by then, B not yet disposed. The host catches the exception
// either way and goes on calling; the next Dispose, or a reload straight away, finishes the
// unloading, and every module is released once.
TEST(ModuleReentry, AModuleWhoseDisposeRaisesLeavesNoReleasedModuleListedAndTheNextCallReleasesTheRest) {
    const std::string list = "A.dll\nD.dll\nB.dll";
    for (const HostKind& host : HostKinds) {
        for (const bool reloadAtOnce : {false, true}) {
            SCOPED_TRACE(std::string(host.name) + (reloadAtOnce ? ", reloading at once" : ", disposing again"));
            Host h;
            const std::filesystem::path a = h.Module(L"A.dll");
            const std::filesystem::path d = h.Module(L"D.dll", L"recording_module_fails_dispose.dll");
            const std::filesystem::path b = h.Module(L"B.dll");
            ASSERT_FALSE(h.Load(list).raised);
            h.Frame();

            ResetModuleLog();
            std::uint32_t code = 0;
            EXPECT_TRUE(host.call(h.plugin.Dispose, code));
            EXPECT_EQ(code, ModuleDisposeCode);
            EXPECT_EQ(CallTexts(), (Texts{"A.dll Dispose", "A.dll detach", "D.dll Dispose"}));
            EXPECT_FALSE(IsLoaded(a));

            // Whatever the host calls now reaches no module: none is listed any more.
            ResetModuleLog();
            h.Frame();
            h.plugin.KeyDown(1);
            EXPECT_EQ(h.plugin.GetPluginVersion(), 0x20000);
            EXPECT_TRUE(ModuleCalls().empty());

            const Texts rest = {"D.dll detach", "B.dll Dispose", "B.dll detach"};
            if (reloadAtOnce) {
                EXPECT_FALSE(h.Load(list).raised);
                Texts expected = rest;
                for (const char* module : {"A.dll", "D.dll", "B.dll"}) {
                    expected.push_back(std::string(module) + " attach");
                    expected.push_back(std::string(module) + " Load");
                }
                EXPECT_EQ(CallTexts(), expected);
            } else {
                EXPECT_FALSE(host.call(h.plugin.Dispose, code));
                EXPECT_EQ(CallTexts(), rest);
                EXPECT_FALSE(IsLoaded(d) || IsLoaded(b));
                ResetModuleLog();
                EXPECT_FALSE(h.Load(list).raised);
                EXPECT_EQ(CallTexts("Load"), (Texts{"A.dll Load", "D.dll Load", "B.dll Load"}));
            }
            for (int frame = 0; frame < 2; ++frame) {
                ModuleCalls().clear();
                h.Frame();
                EXPECT_EQ(CallTexts("Elapse"), (Texts{"A.dll Elapse", "D.dll Elapse", "B.dll Elapse"}));
            }

            ResetModuleLog();
            EXPECT_TRUE(host.call(h.plugin.Dispose, code));
            EXPECT_FALSE(host.call(h.plugin.Dispose, code));
            EXPECT_EQ(CallTexts(), (Texts{"A.dll Dispose", "A.dll detach", "D.dll Dispose", "D.dll detach",
                                          "B.dll Dispose", "B.dll detach"}));
            EXPECT_FALSE(IsLoaded(a) || IsLoaded(d) || IsLoaded(b));
        }
    }
}

TEST(ModuleReentry, AReloadWhoseListLostTheChainsModulesOutputsWhatAFreshLibraryDoes) {
    for (const char* reloadList : {"", "N.dll"}) {  // no module; one without Elapse
        SCOPED_TRACE(reloadList);
        Host h;
        h.Module(L"A.dll");
        h.Module(L"N.dll", L"recording_module_no_elapse.dll");
        ASSERT_FALSE(h.Load("A.dll").raised);
        ScriptElapse("A.dll", {5, 0, 0, 0});
        EXPECT_EQ(h.Frame().brake, 5);
        h.plugin.Dispose();
        ASSERT_FALSE(h.Load(reloadList).raised);

        Host fresh;
        fresh.Module(L"N.dll", L"recording_module_no_elapse.dll");
        ASSERT_FALSE(fresh.Load(reloadList).raised);
        const Handles reloaded = h.Frame();
        const Handles expected = fresh.Frame();
        EXPECT_EQ(reloaded.brake, 0);
        EXPECT_EQ(std::memcmp(&reloaded, &expected, sizeof reloaded), 0);
    }
}

}  // namespace
