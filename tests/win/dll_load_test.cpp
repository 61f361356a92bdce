// Both plug-ins load from a folder whose name holds Japanese characters and answer as the
// simulator expects.
#include <gtest/gtest.h>

#include <vector>

#include "plugin_folder.h"
#include "plugin_library.h"

namespace {

TEST(PluginDll, BothLoadFromAJapaneseFolderAndAnswerTheInterfaceVersion) {
    TempPluginFolder folder;
    for (const wchar_t* name : {L"Meridash.dll", L"Stopgauge.dll"}) {
        PluginLibrary plugin;
        ASSERT_TRUE(LoadPluginLibrary(folder.CopyBuilt(name), plugin)) << name;
        ASSERT_NE(plugin.GetPluginVersion, nullptr);
        EXPECT_EQ(plugin.GetPluginVersion(), 0x20000);
        FreePluginLibrary(plugin);
    }
}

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

}  // namespace
