// The version check, its error text, the unloading and the handing on of calls.
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

#include "fake_modules.h"
#include "module_dispose.h"
#include "module_version.h"

namespace {

using fake_modules::calls;
using Calls = std::vector<std::string>;

// Twenty-four bytes, written as escapes so that the encoding of the source file can't change them.
// The lengths below rest on this count: 235 path bytes and these make 259, which leaves one of 260
// for the terminator.
const std::string Suffix =
    "\x82\xcc\x83\x6f\x81\x5b\x83\x57\x83\x87\x83\x93\x82\xaa\x95\x73\x90\xb3\x82\xc5\x82\xb7\x81\x42";

TEST(ModuleVersion, TheCheckStopsAtTheFirstWrongAnswerAndPassesModulesWithoutTheEntry) {
    fake_modules::Reset();
    std::vector<DetailModule> modules = {fake_modules::Make<0>(), fake_modules::Make<1>(), fake_modules::Make<2>(),
                                         fake_modules::Make<3>()};
    // A module without the entry counts as correct: B is missing from the calls, and the search
    // goes on to C and D.
    modules[1].GetPluginVersion = nullptr;
    EXPECT_EQ(FindWrongVersion(modules), nullptr);
    EXPECT_EQ(calls, (Calls{"A GetPluginVersion", "C GetPluginVersion", "D GetPluginVersion"}));

    calls.clear();
    // C and D both answer wrongly, but the result is C and D is never asked. The result points
    // into the vector itself, so it holds only as long as the elements stay where they are.
    fake_modules::versions[2] = 0x10000;
    fake_modules::versions[3] = 0;
    EXPECT_EQ(FindWrongVersion(modules), &modules[2]);
    EXPECT_EQ(calls, (Calls{"A GetPluginVersion", "C GetPluginVersion"}));
}

TEST(ModuleVersion, ErrorTextIsTheNarrowedPathThenTheShiftJisComplaint) {
    struct Case {
        std::wstring path;
        std::string text;
    };
    const Case cases[] = {
        {L"C:\\Sim\\ats.dll", "C:\\Sim\\ats.dll" + Suffix},
        {L"C:\\Z\xFC" L"ge\\\xE9.dll", "C:\\Z\xFCge\\\xE9.dll" + Suffix},  // up to U+00FF: one byte each
        {L"C:\\列車\\ats.dll", Suffix},                                      // above: no path at all
        {L"C:\\\x0100.dll", Suffix},
        {L"", Suffix},
        {std::wstring(235, L'a'), std::string(235, 'a') + Suffix},  // exactly fills 260 bytes
    };
    for (const Case& c : cases) EXPECT_EQ(VersionErrorText(c.path), c.text);
}

TEST(ModuleVersion, ALongPathKeepsItsEndSoTheTextFitsTheBuffer) {
    // The path has 3 + 400 + 11 = 414 characters. What is kept is three dots, the last 232
    // characters and the 24 bytes of the suffix, 259 in all.
    const std::wstring path = L"C:\\" + std::wstring(400, L'x') + L"\\module.dll";
    const std::string text = VersionErrorText(path);
    EXPECT_EQ(text.size(), 259u);
    EXPECT_EQ(text.substr(0, 3), "...");
    EXPECT_EQ(text.substr(text.size() - Suffix.size() - 11), "\\module.dll" + Suffix);
    // One character more than the longest path that fits whole, so this one is shortened too and
    // the size stays at 259.
    EXPECT_EQ(VersionErrorText(std::wstring(236, L'a')).size(), 259u);
}

// Make gives module N the handle N + 1, so "release 1" belongs to A, "release 2" to B and "release
// 3" to C.
void RecordRelease(void* handle) { calls.push_back("release " + std::to_string(reinterpret_cast<std::uintptr_t>(handle))); }

TEST(ModuleDispose, EachModuleIsDisposedAndReleasedBeforeTheNextAndTheListEmptied) {
    fake_modules::Reset();
    std::vector<DetailModule> modules = {fake_modules::Make<0>(), fake_modules::Make<1>(), fake_modules::Make<2>()};
    // A missing Dispose skips only that call; the handle of B must still be released.
    modules[1].Dispose = nullptr;
    const std::size_t capacity = modules.capacity();
    ModuleUnloading unloading;
    DisposeModules(modules, unloading, RecordRelease);
    EXPECT_EQ(calls, (Calls{"A Dispose", "release 1", "release 2", "C Dispose", "release 3"}));
    EXPECT_TRUE(modules.empty());
    // The list has to be emptied in place: the storage it had before the call is still there
    // afterwards.
    EXPECT_EQ(modules.capacity(), capacity);
}

// A module's Dispose that raises leaves DisposeModules half-done, as a host that catches the
// error without unwinding would; the exception stands in for that here. Released modules are
// listed nowhere, and the next Dispose, or the next Load, finishes the rest, each module once.
TEST(ModuleDispose, AModuleWhoseDisposeRaisesLeavesNothingListedAndTheNextCallFinishesTheRest) {
    // Two ways to carry on after the failure. Both must give the same calls, although the second
    // one never sees the module list: what remains to be done is kept in the ModuleUnloading
    // object.
    const std::function<void(std::vector<DetailModule>&, ModuleUnloading&)> nextCalls[] = {
        [](std::vector<DetailModule>& modules, ModuleUnloading& unloading) {
            DisposeModules(modules, unloading, RecordRelease);
        },
        [](std::vector<DetailModule>&, ModuleUnloading& unloading) { FinishUnloading(unloading, RecordRelease); },
    };
    for (const auto& next : nextCalls) {
        fake_modules::Reset();
        std::vector<DetailModule> modules = {fake_modules::Make<0>(), fake_modules::Make<1>(), fake_modules::Make<2>()};
        // A lambda without captures converts to the plain function pointer that the entry needs.
        // It records the call before it throws, so the attempt shows in the list.
        modules[1].Dispose = [] {
            calls.push_back("B Dispose");
            throw std::runtime_error("Dispose failed");
        };
        ModuleUnloading unloading;
        EXPECT_THROW(DisposeModules(modules, unloading, RecordRelease), std::runtime_error);
        EXPECT_EQ(calls, (Calls{"A Dispose", "release 1", "B Dispose"}));
        EXPECT_TRUE(modules.empty());

        calls.clear();
        next(modules, unloading);
        // B is not disposed a second time. Only its release was still due, and then C goes through
        // both steps.
        EXPECT_EQ(calls, (Calls{"release 2", "C Dispose", "release 3"}));
        EXPECT_TRUE(modules.empty());

        // Nothing is left for a later call.
        calls.clear();
        // The same ModuleUnloading object serves a new list, which shows that the finished round
        // left nothing behind in it.
        modules = {fake_modules::Make<0>()};
        DisposeModules(modules, unloading, RecordRelease);
        EXPECT_EQ(calls, (Calls{"A Dispose", "release 1"}));
    }
}

TEST(ModuleHandOn, EveryModuleWithTheEntryGetsTheCallInListOrder) {
    fake_modules::Reset();
    std::vector<DetailModule> modules = {fake_modules::Make<0>(), fake_modules::Make<1>(), fake_modules::Make<2>()};
    modules[1].KeyDown = nullptr;
    // The entry is chosen by a pointer to member and the arguments after it go to each module that
    // has it. B lacks KeyDown and is passed over, yet still gets Load.
    HandOn(modules, &DetailModule::KeyDown, 7);
    HandOn(modules, &DetailModule::Load);
    EXPECT_EQ(calls, (Calls{"A KeyDown 7", "C KeyDown 7", "A Load", "B Load", "C Load"}));
}

}  // namespace
