// Meridash as a host of detail modules, loaded from a plug-in folder with a list file and driven
// the way the simulator drives it; recording modules log what reaches them.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "host_exception.h"
#include "module_log.h"
#include "module_paths.h"
#include "plugin_library.h"
#include "temp_plugin_folder.h"

namespace {

using Texts = std::vector<std::string>;

const std::string WrongVersionSuffix =
    "\x82\xcc\x83\x6f\x81\x5b\x83\x57\x83\x87\x83\x93\x82\xaa\x95\x73\x90\xb3\x82\xc5\x82\xb7\x81\x42";

// Copies the object's raw memory, padding included, so two records compare equal only if they
// match byte for byte. The result may contain zero bytes, which std::string keeps because the
// length is passed.
template <class Record>
std::string BytesOf(const Record& record) {
    return std::string(reinterpret_cast<const char*>(&record), sizeof record);
}

// Records whose every byte differs, so a copy that loses or shifts any byte shows.
template <class Record>
Record Patterned(unsigned char first) {
    // The values count up from first and wrap after 0xFF: Patterned(0x40) gives 0x40, 0x41 and so
    // on. The bytes are all different only while the record is no larger than 256 bytes.
    Record record;
    unsigned char* bytes = reinterpret_cast<unsigned char*>(&record);
    for (std::size_t i = 0; i < sizeof record; ++i) bytes[i] = static_cast<unsigned char>(first + i);
    return record;
}

// A second folder for modules that the list names by absolute path.
struct OtherFolder {
    std::filesystem::path path;
    // The process id in the name keeps two test runs at the same time out of each other's folder.
    explicit OtherFolder(const std::wstring& name)
        : path(std::filesystem::temp_directory_path() / (name + std::to_wstring(GetCurrentProcessId()))) {
        std::filesystem::create_directories(path);
    }
    ~OtherFolder() {
        // The overload with an error code is used because a destructor must not throw. Windows
        // refuses to delete a DLL that is still loaded, so a module here has to be unloaded before
        // this runs, or the folder stays behind without a message.
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
    std::filesystem::path CopyBuilt(const std::wstring& name, const std::wstring& as) const {
        std::filesystem::copy_file(BuiltFile(name), path / as, std::filesystem::copy_options::overwrite_existing);
        return path / as;
    }
};

class DetailModuleHost : public ::testing::Test {
protected:
    // The module log outlives a single test, so it is emptied here before a module can write to
    // it.
    void SetUp() override {
        ResetModuleLog();
        folder.WriteMinimalNotchFolder();
    }

    void TearDown() override {
        // A test that ended before Meridash was loaded has nothing to dispose or free. For tests
        // that call Dispose themselves the call below is a second one, so Dispose has to be
        // repeatable.
        if (meridash.module == nullptr) return;
        meridash.Dispose();
        FreePluginLibrary(meridash);
    }

    std::filesystem::path Module(const std::wstring& as, const std::wstring& built = L"recording_module.dll") {
        return folder.CopyBuilt(built, as);
    }

    // Loads a fresh Meridash from the folder with this list file and calls its Load.
    HostException Start(const std::string& list) {
        // The list has to be on disk before Load, which reads it. The modules it names are copied
        // by the test beforehand through Module.
        folder.Write(L"detailmodulesx64.txt", list);
        EXPECT_TRUE(LoadPluginLibrary(folder.CopyBuilt(L"Meridash.dll"), meridash));
        // An exception from Load is handed back rather than failing here, because one test expects
        // it. The others assert that raised is false.
        return CatchHostException([&] { meridash.Load(); });
    }

    Handles Frame(std::int32_t time) {
        // The time is written over the pattern afterwards. A test that wants to compare what a
        // module received builds the same record in the same two steps.
        VehicleState state = Patterned<VehicleState>(0x40);
        state.simulationTime = time;
        return meridash.Elapse(state, panel.data(), sound.data());
    }

    TempPluginFolder folder;
    PluginLibrary meridash;
    std::vector<std::int32_t> panel = std::vector<std::int32_t>(256, 0);
    std::vector<std::int32_t> sound = std::vector<std::int32_t>(256, 0);
};

TEST_F(DetailModuleHost, ModulesLoadInListOrderAndGetEveryCallWithTheirOwnRecordCopies) {
    Module(L"A.dll");
    Module(L"B.dll");
    ASSERT_FALSE(Start("A.dll\nB.dll\n").raised);
    // A's Load runs before B is even loaded.
    EXPECT_EQ(CallTexts(), (Texts{"A.dll attach", "A.dll Load", "B.dll attach", "B.dll Load"}));

    // Drops the attach and Load entries, so that the expected list below starts with
    // SetVehicleSpec.
    ResetModuleLog();
    const VehicleSpec spec = Patterned<VehicleSpec>(0x10);
    const BeaconData beacon = Patterned<BeaconData>(0x80);
    meridash.SetVehicleSpec(spec);
    meridash.Initialize(1);
    meridash.SetPower(5);  // reaches the modules only inside Elapse
    meridash.KeyDown(3);
    meridash.KeyUp(3);
    meridash.HornBlow(2);
    meridash.DoorOpen();
    meridash.DoorClose();
    meridash.SetSignal(4);
    meridash.SetBeaconData(beacon);
    EXPECT_EQ(meridash.GetPluginVersion(), 0x20000);
    Frame(1000);
    // Most calls go to A and then to B before the next call starts. The three handle setters are
    // different: within Elapse, A gets its setters and its own Elapse before B hears anything.
    // Brake and reverser were never set by the host, yet the first frame still sends their zeros.
    const Texts expected = {
        "A.dll SetVehicleSpec", "B.dll SetVehicleSpec", "A.dll Initialize 1", "B.dll Initialize 1",
        "A.dll KeyDown 3",      "B.dll KeyDown 3",      "A.dll KeyUp 3",      "B.dll KeyUp 3",
        "A.dll HornBlow 2",     "B.dll HornBlow 2",     "A.dll DoorOpen",     "B.dll DoorOpen",
        "A.dll DoorClose",      "B.dll DoorClose",      "A.dll SetSignal 4",  "B.dll SetSignal 4",
        "A.dll SetBeaconData",  "B.dll SetBeaconData",  "A.dll GetPluginVersion", "B.dll GetPluginVersion",
        "A.dll SetPower 5",     "A.dll SetBrake 0",     "A.dll SetReverser 0", "A.dll Elapse",
        "B.dll SetPower 5",     "B.dll SetBrake 0",     "B.dll SetReverser 0", "B.dll Elapse"};
    EXPECT_EQ(CallTexts(), expected);

    // Each module scribbles over its copy; the next one still gets the host's bytes.
    VehicleState state = Patterned<VehicleState>(0x40);
    state.simulationTime = 1000;
    // Calls that carry no record must have logged no bytes, hence the empty string at the end of
    // the chain of cases.
    for (const ModuleCall& c : ModuleCalls()) {
        const std::string expectedBytes = c.call == "SetVehicleSpec" ? BytesOf(spec)
                                          : c.call == "SetBeaconData" ? BytesOf(beacon)
                                          : c.call == "Elapse"        ? BytesOf(state)
                                                                      : "";
        EXPECT_EQ(c.bytes, expectedBytes) << c.module << " " << c.call;
    }
    // Both modules wrote into the same arrays.
    EXPECT_EQ(panel[0], 2);
    EXPECT_EQ(sound[0], 2);
}

TEST_F(DetailModuleHost, TheFirstFrameHandsEveryModuleTheDriverAndLaterFramesOnlyChanges) {
    Module(L"A.dll");
    Module(L"B.dll");
    ASSERT_FALSE(Start("A.dll\r\nB.dll").raised);
    meridash.SetPower(2);
    meridash.SetBrake(0);
    meridash.SetReverser(1);
    ResetModuleLog();
    // The values are brake, power and reverser, followed by a fourth one that is passed to the
    // next module by no setter. Frame returns what the last module returned, so B's brake 6 is
    // what the host sees.
    ScriptElapse("A.dll", {0, 2, 1, 0});
    ScriptElapse("B.dll", {6, 3, 1, 0});
    EXPECT_EQ(Frame(10).brake, 6);
    EXPECT_EQ(CallTexts(), (Texts{"A.dll SetPower 2", "A.dll SetBrake 0", "A.dll SetReverser 1", "A.dll Elapse",
                                  "B.dll SetPower 2", "B.dll SetBrake 0", "B.dll SetReverser 1", "B.dll Elapse"}));

    ModuleCalls().clear();
    // The driver's handles are unchanged, so A gets no setter. A now returns brake 4 where B was
    // last told 0, so B gets SetBrake 4. Power 2 and reverser 1 are what B already has and are not
    // repeated.
    ScriptElapse("A.dll", {4, 2, 1, 9});
    ScriptElapse("B.dll", {7, 3, 1, 0});
    EXPECT_EQ(Frame(20).brake, 7);
    EXPECT_EQ(CallTexts(), (Texts{"A.dll Elapse", "B.dll SetBrake 4", "B.dll Elapse"}));

    // Clearing only the calls leaves the scripted return values in place. A is told the driver's
    // brake 3 but returns 4 again, which B already has, so B gets no setter.
    ModuleCalls().clear();
    meridash.SetBrake(3);
    Frame(30);
    EXPECT_EQ(CallTexts(), (Texts{"A.dll SetBrake 3", "A.dll Elapse", "B.dll Elapse"}));
}

TEST_F(DetailModuleHost, AModuleWithoutElapsePassesOnWhatTheModuleBeforeItReturned) {
    Module(L"A.dll");
    Module(L"B.dll", L"recording_module_no_elapse.dll");
    Module(L"C.dll");
    ASSERT_FALSE(Start("A.dll\nB.dll\nC.dll").raised);
    ScriptElapse("C.dll", {5, 5, 5, 0});
    // Uses up the first frame, in which the modules get all three handles whatever their values.
    // After it, a setter in the log means a change.
    Frame(10);
    ModuleCalls().clear();
    // B gets the setters for A's brake 1, power 2 and reverser 3, but no Elapse. C then gets the
    // same three values, which shows that B's place in the chain changed nothing.
    ScriptElapse("A.dll", {1, 2, 3, 0});
    EXPECT_EQ(Frame(20).brake, 5);
    EXPECT_EQ(CallTexts(), (Texts{"A.dll Elapse", "B.dll SetPower 2", "B.dll SetBrake 1", "B.dll SetReverser 3",
                                  "C.dll SetPower 2", "C.dll SetBrake 1", "C.dll SetReverser 3", "C.dll Elapse"}));
}

TEST_F(DetailModuleHost, AWrongInterfaceVersionRaisesTheNarrowedModulePathAtEveryCall) {
    // A Latin-1 folder name narrows byte for byte; the plug-in folder's Japanese name does not.
    const OtherFolder latin(L"Modul\u00FC_");
    // This copy lies outside the plug-in folder and is listed by its full path in UTF-8. Local.dll
    // is the same kind of module inside the plug-in folder, for the second half of the test.
    const std::filesystem::path bad = latin.CopyBuilt(L"recording_module_bad_version.dll", L"Bad.dll");
    Module(L"A.dll");
    Module(L"Local.dll", L"recording_module_bad_version.dll");
    Module(L"C.dll");
    ASSERT_FALSE(Start("A.dll\n" + Utf8(bad) + "\nLocal.dll\nC.dll").raised);

    std::string badPath;
    for (const wchar_t c : bad.native()) badPath.push_back(static_cast<char>(c));
    // The second round shows that the error comes again and is not reported just once. In both
    // rounds the query stops at Bad.dll, so Local.dll and C.dll are not asked.
    for (int call = 0; call < 2; ++call) {
        ResetModuleLog();
        const HostException e = CatchHostException([&] { meridash.GetPluginVersion(); });
        EXPECT_TRUE(e.raised);
        EXPECT_EQ(e.type, "runtime_error");
        EXPECT_EQ(e.text, badPath + WrongVersionSuffix);
        EXPECT_EQ(CallTexts(), (Texts{"A.dll GetPluginVersion", "Bad.dll GetPluginVersion"}));
    }
    // The module stays listed and still gets every other call.
    ResetModuleLog();
    meridash.HornBlow(1);
    EXPECT_EQ(CallTexts(), (Texts{"A.dll HornBlow 1", "Bad.dll HornBlow 1", "Local.dll HornBlow 1", "C.dll HornBlow 1"}));

    // Dispose has to come before the end of the test body: latin is destroyed there, ahead of
    // TearDown, and its folder can be removed only once Bad.dll is unloaded.
    meridash.Dispose();
    EXPECT_FALSE(IsLoaded(bad));
    folder.Write(L"detailmodulesx64.txt", "Local.dll\n");
    meridash.Load();
    const HostException e = CatchHostException([&] { meridash.GetPluginVersion(); });
    // The plug-in folder's path cannot be narrowed, so the text is the suffix alone with no path
    // in front.
    EXPECT_EQ(e.text, WrongVersionSuffix);
}

TEST_F(DetailModuleHost, DisposeDisposesAndUnloadsOneModuleAfterTheOther) {
    const std::filesystem::path a = Module(L"A.dll");
    // This module exports no entry points, so its detach is the only sign of it in the log. It
    // still has to be unloaded in its turn.
    const std::filesystem::path none = Module(L"None.dll", L"recording_module_no_entries.dll");
    const std::filesystem::path b = Module(L"B.dll", L"recording_module_no_elapse.dll");
    ASSERT_FALSE(Start("A.dll\nNone.dll\nB.dll").raised);
    EXPECT_TRUE(IsLoaded(a) && IsLoaded(none) && IsLoaded(b));
    ResetModuleLog();
    meridash.Dispose();
    // Each module is disposed and unloaded before the next is disposed. If all were disposed
    // first, both Dispose entries would come ahead of the first detach.
    EXPECT_EQ(CallTexts(), (Texts{"A.dll Dispose", "A.dll detach", "None.dll detach", "B.dll Dispose", "B.dll detach"}));
    EXPECT_FALSE(IsLoaded(a) || IsLoaded(none) || IsLoaded(b));

    // Afterwards nothing is handed on and the chain keeps what it held.
    ResetModuleLog();
    meridash.KeyDown(1);
    meridash.SetVehicleSpec(VehicleSpec{});
    EXPECT_EQ(meridash.GetPluginVersion(), 0x20000);
    Frame(10);
    EXPECT_TRUE(ModuleCalls().empty());
}

// Windows keeps one copy of a DLL per process and counts the loads. Two lines therefore give one
// attach and one detach, while the calls go through both list entries.
TEST_F(DetailModuleHost, TheSameLibraryOnTwoLinesGetsEverythingTwice) {
    const std::filesystem::path a = Module(L"A.dll");
    ASSERT_FALSE(Start("A.dll\nA.dll").raised);
    meridash.DoorOpen();
    meridash.Dispose();
    EXPECT_EQ(CallTexts(), (Texts{"A.dll attach", "A.dll Load", "A.dll Load", "A.dll DoorOpen", "A.dll DoorOpen",
                                  "A.dll Dispose", "A.dll Dispose", "A.dll detach"}));
    EXPECT_FALSE(IsLoaded(a));
}

TEST_F(DetailModuleHost, ABomAtTheStartOfTheListIsDropped) {
    Module(L"A.dll");
    Module(L"B.dll");
    // The literal is split because a hex escape takes in as many hex digits as follow, and the A
    // of A.dll is one. If the mark were kept, it would become part of the first name and only B
    // would load.
    ASSERT_FALSE(Start("\xEF\xBB\xBF" "A.dll\r\nB.dll\r\n").raised);
    EXPECT_EQ(CallTexts("Load"), (Texts{"A.dll Load", "B.dll Load"}));
}

// Does not use the fixture, since each list needs a folder and a Meridash of its own.
TEST(DetailModuleList, LinesThatNameNoLibraryAreSkippedQuietly) {
    const char* lists[] = {
        nullptr,  // no list file
        "",       // one empty line: the plug-in folder itself
        "\n\n",
        "missing.dll",
        "notes.txt",      // there, but no library
        "Notch",          // a folder
        "\tA.dll",        // no trimming
        ";A.dll",         // no comments
        "#A.dll",
        "sub\\gone\\A.dll",
        "A<.dll",         // an invalid name
        "A.dll\\",        // a trailing separator: error 267 on Windows 11 24H2, 123 before, 3 on Wine
    };
    for (const char* list : lists) {
        ResetModuleLog();
        TempPluginFolder folder;
        folder.WriteMinimalNotchFolder();
        // A.dll really exists, so a list reader that trimmed the tab or stripped the comment sign
        // would find and load it, and the checks below would fail.
        const std::filesystem::path a = folder.CopyBuilt(L"recording_module.dll", L"A.dll");
        folder.Write(L"notes.txt", "A.dll\n");
        if (list != nullptr) folder.Write(L"detailmodulesx64.txt", list);
        PluginLibrary meridash;
        ASSERT_TRUE(LoadPluginLibrary(folder.CopyBuilt(L"Meridash.dll"), meridash));
        const HostException e = CatchHostException([&] { meridash.Load(); });
        const std::string name = list != nullptr ? list : "(no file)";
        EXPECT_FALSE(e.raised) << name << ": " << e.text;
        EXPECT_EQ(meridash.GetPluginVersion(), 0x20000) << name;
        std::vector<std::int32_t> panel(256, 0), sound(256, 0);
        // With no module in the chain there is nobody to set the handles, so Elapse returns the
        // zero record.
        const Handles h = meridash.Elapse(VehicleState{}, panel.data(), sound.data());
        EXPECT_EQ(BytesOf(h), BytesOf(Handles{})) << name;
        EXPECT_TRUE(ModuleCalls().empty()) << name;
        EXPECT_FALSE(IsLoaded(a)) << name;
        meridash.Dispose();
        FreePluginLibrary(meridash);
    }
}

TEST_F(DetailModuleHost, APathThatCannotBeQueriedEndsLoadWithTheModulesBeforeItLoaded) {
    Module(L"A.dll");
    Module(L"B.dll");
    const std::filesystem::path c = Module(L"C.dll");
    // Wine answers a query on a share of an unknown server with error 66, none of the four
    // "not there" errors. The path also shows that a UNC line replaces the plug-in folder.
    const HostException e = Start("A.dll\nB.dll\n\\\\nohost\\share\\x.dll\nC.dll");
    EXPECT_TRUE(e.raised);
    EXPECT_EQ(e.type, "filesystem_error");
    // Searching backwards from position 0 can match only at the start, so this checks the
    // beginning of the text. The rest of the message is left open because it varies with the
    // system.
    EXPECT_EQ(e.text.rfind("filesystem error: exists: ", 0), 0u) << e.text;
    EXPECT_NE(e.text.find("[\\\\nohost\\share\\x.dll]"), std::string::npos) << e.text;
    EXPECT_EQ(CallTexts("Load"), (Texts{"A.dll Load", "B.dll Load"}));
    EXPECT_FALSE(IsLoaded(c));
    ResetModuleLog();
    // The failed Load does not undo itself: A and B stay in the chain and go on receiving calls,
    // while C was never reached.
    meridash.KeyDown(2);
    EXPECT_EQ(CallTexts(), (Texts{"A.dll KeyDown 2", "B.dll KeyDown 2"}));
}

TEST_F(DetailModuleHost, AModuleNamedByAbsolutePathLoadsWhereItLies) {
    TempPluginFolder elsewhere;
    const std::filesystem::path x = elsewhere.CopyBuilt(L"recording_module.dll", L"X.dll");
    // An absolute path in the list replaces the plug-in folder instead of being appended to it.
    // The line is written as UTF-8, the encoding of the list.
    ASSERT_FALSE(Start(Utf8(x) + "\n").raised);
    EXPECT_EQ(CallTexts(), (Texts{"X.dll attach", "X.dll Load"}));
    EXPECT_TRUE(IsLoaded(x));
}

TEST_F(DetailModuleHost, ASecondLoadAfterDisposeStartsFreshRecordsButNotAFreshFirstFrame) {
    Module(L"A.dll");
    ASSERT_FALSE(Start("A.dll").raised);
    meridash.SetPower(2);
    meridash.SetReverser(1);
    Frame(10);
    meridash.Dispose();
    ResetModuleLog();
    meridash.Load();
    Frame(20);
    // The new record for A starts at zero, so power 2 and reverser 1 count as changes and are
    // sent. Brake 0 equals the fresh record and is left out; a true first frame would have sent
    // SetBrake 0 as well.
    EXPECT_EQ(CallTexts(), (Texts{"A.dll attach", "A.dll Load", "A.dll SetPower 2", "A.dll SetReverser 1",
                                  "A.dll Elapse"}));
}

// A structured exception from a module must reach the host untouched: no catch or clean-up in
// Meridash may take it. The call runs on its own thread, so that nothing of ours but Meridash
// stands between the module and the thread's last-chance filter.
constexpr DWORD ModuleExceptionCode = 0xE0D7A11E;
// Globals, because Windows passes the two handlers below nothing but the exception itself.
DWORD seenCodes[8];
LONG seenCount = 0;
EXCEPTION_RECORD lastChance;

// Windows calls vectored handlers before it looks for handlers on the stack, so this sees each
// exception even if something catches it later. It only notes the code and lets the search go on.
LONG CALLBACK SeeException(EXCEPTION_POINTERS* info) {
    const LONG n = InterlockedIncrement(&seenCount);
    // The count runs on past eight, but only the first eight codes are stored.
    if (n <= 8) seenCodes[n - 1] = info->ExceptionRecord->ExceptionCode;
    return EXCEPTION_CONTINUE_SEARCH;
}

LONG WINAPI LastChance(EXCEPTION_POINTERS* info) {
    // The record is copied because it is not usable once the thread has ended. ExitThread ends
    // only the raising thread, so the test process lives on to check the result.
    lastChance = *info->ExceptionRecord;
    ExitThread(1);
}

DWORD WINAPI CallElapse(void* plugin) {
    std::int32_t panel[256] = {}, sound[256] = {};
    static_cast<PluginLibrary*>(plugin)->Elapse(VehicleState{}, panel, sound);
    // Reached only if the exception did not get out of Elapse. The exit code 0 then differs from
    // the 1 set by the last-chance filter.
    return 0;
}

TEST_F(DetailModuleHost, AStructuredExceptionFromAModulePassesThroughUntouched) {
    Module(L"R.dll", L"recording_module_raises.dll");
    ASSERT_FALSE(Start("R.dll").raised);
    seenCount = 0;
    std::memset(&lastChance, 0, sizeof lastChance);
    void* watcher = AddVectoredExceptionHandler(1, SeeException);
    // The filter holds for the whole process, so the previous one is put back after the thread
    // ends. Windows does not call it while a debugger is attached, so this test cannot pass under
    // one.
    const LPTOP_LEVEL_EXCEPTION_FILTER previous = SetUnhandledExceptionFilter(LastChance);
    HANDLE thread = CreateThread(nullptr, 0, CallElapse, &meridash, 0, nullptr);
    ASSERT_NE(thread, nullptr);
    // Until the thread has ended, it may still use meridash and write the globals read below.
    WaitForSingleObject(thread, INFINITE);
    DWORD exitCode = 0;
    GetExitCodeThread(thread, &exitCode);
    CloseHandle(thread);
    SetUnhandledExceptionFilter(previous);
    RemoveVectoredExceptionHandler(watcher);

    EXPECT_EQ(exitCode, 1u);  // ended in the last-chance filter
    EXPECT_EQ(lastChance.ExceptionCode, ModuleExceptionCode);
    ASSERT_EQ(lastChance.NumberParameters, 2u);
    EXPECT_EQ(lastChance.ExceptionInformation[0], 0x1234u);
    EXPECT_EQ(lastChance.ExceptionInformation[1], 0x5678u);
    // Catching the exception and throwing it again would raise a second one, which the vectored
    // handler would count.
    ASSERT_EQ(seenCount, 1);  // nothing was raised in its place or on top of it
    EXPECT_EQ(seenCodes[0], ModuleExceptionCode);
}

}  // namespace
