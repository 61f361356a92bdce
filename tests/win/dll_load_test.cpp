// Both plug-ins load from a folder whose name holds Japanese characters and answer as the
// simulator expects.
#include <gtest/gtest.h>

#include <windows.h>

#include <vector>

#include "plugin_library.h"
#include "temp_plugin_folder.h"

namespace {

TEST(PluginDll, BothLoadFromAJapaneseFolderAndAnswerTheInterfaceVersion) {
    TempPluginFolder folder;
    for (const wchar_t* name : {L"Meridash.dll", L"Stopgauge.dll"}) {
        PluginLibrary plugin;
        ASSERT_TRUE(LoadPluginLibrary(folder.CopyBuilt(name), plugin)) << name;
        // An assertion that ends the test, because the next line calls through this pointer.
        ASSERT_NE(plugin.GetPluginVersion, nullptr);
        EXPECT_EQ(plugin.GetPluginVersion(), 0x20000);
        FreePluginLibrary(plugin);
    }
}

// Load is not called and no list is written, so the chain is empty and the handles stay zero
// although a vehicle and a time were given.
TEST(PluginDll, MeridashWithoutModulesReturnsTheZeroRecord) {
    TempPluginFolder folder;
    PluginLibrary meridash;
    ASSERT_TRUE(LoadPluginLibrary(folder.CopyBuilt(L"Meridash.dll"), meridash));
    std::vector<int> panel(256, 0), sound(256, 0);
    meridash.SetVehicleSpec(VehicleSpec{8, {}});
    meridash.Initialize(0);
    VehicleState state{};
    state.simulationTime = 5000;
    const Handles h = meridash.Elapse(state, panel.data(), sound.data());
    EXPECT_EQ(h.brake, 0);
    EXPECT_EQ(h.power, 0);
    EXPECT_EQ(h.reverser, 0);
    EXPECT_EQ(h.auxCommand, 0);
    FreePluginLibrary(meridash);
}

using PluginFolderTextProc = const wchar_t* (*)();

// The attachment code records the folder of the DLL's own file, also beyond 260 characters.
TEST(PluginDll, PluginFolderIsTheDllsOwnFolderEvenForLongPaths) {
    TempPluginFolder folder;
    // Each round adds a ten-character name and a separator, so the path ends up at 300 characters
    // or slightly more, well past 260.
    std::filesystem::path deep = folder.path;
    while (deep.native().size() < 300) deep /= L"深い階層のフォルダー";
    for (const std::filesystem::path& where : {folder.path, deep}) {
        std::filesystem::create_directories(where);
        const std::filesystem::path dll = where / L"probe.dll";
        std::filesystem::copy_file(BuiltFile(L"boundary_probe.dll"), dll);
        HMODULE probe = LoadLibraryW(dll.c_str());
        ASSERT_NE(probe, nullptr) << dll.native().size();
        auto text = reinterpret_cast<PluginFolderTextProc>(reinterpret_cast<void*>(GetProcAddress(probe, "PluginFolderText")));
        // Appending an empty name adds a trailing separator, which the recorded folder text also
        // has.
        const std::wstring expected = (where / L"").native();
        // The text is copied into a string while the probe is still loaded; the pointer must not
        // be used after FreeLibrary.
        EXPECT_EQ(std::wstring(text()), expected);
        FreeLibrary(probe);
    }
    // The standard removal stops at 260 characters: take the deep folders down by hand.
    const std::wstring longPrefix = L"\\\\?\\";
    DeleteFileW((longPrefix + (deep / L"probe.dll").native()).c_str());
    // Windows removes only empty folders, so the walk goes from the deepest one upwards. It stops
    // at folder.path, whose length is no longer greater, and leaves that one to TempPluginFolder.
    for (std::filesystem::path p = deep; p.native().size() > folder.path.native().size(); p = p.parent_path())
        RemoveDirectoryW((longPrefix + p.native()).c_str());
}

}  // namespace
