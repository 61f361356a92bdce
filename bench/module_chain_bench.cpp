// Meridash's whole frame on the real DLL under Wine with 0, 1 and 8 no-op detail modules, beside
// the cost of calling the same modules' Elapse directly: the difference is what the chain adds.
// Prints nanoseconds per frame (median), and the cost of the one Wine server call in every frame,
// GetKeyState for the P key, which on Windows reads process memory and under Wine waits for the
// server.
#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "plugin_folder.h"
#include "plugin_library.h"

namespace {

constexpr int Frames = 100000;

double Now() {
    static const double ticksPerNs = [] {
        LARGE_INTEGER f;
        QueryPerformanceFrequency(&f);
        return static_cast<double>(f.QuadPart) / 1e9;
    }();
    LARGE_INTEGER t;
    QueryPerformanceCounter(&t);
    return static_cast<double>(t.QuadPart) / ticksPerNs;
}

// Each frame timed on its own; the median stands up to the load of other processes, which under
// Wine also delays every call that goes to the Wine server.
template <class Frame>
double MedianNsPerFrame(Frame&& frame) {
    for (int k = 0; k < 1000; ++k) frame();  // past the first frames
    std::vector<double> times(Frames);
    for (double& t : times) {
        const double start = Now();
        frame();
        t = Now() - start;
    }
    std::nth_element(times.begin(), times.begin() + Frames / 2, times.end());
    return times[Frames / 2];
}

std::wstring ModuleName(int k) { return L"noop" + std::to_wstring(k) + L".dll"; }

double MeridashFrame(int modules) {
    TempPluginFolder folder;
    folder.WriteMinimalNotchFolder();
    std::string list;
    for (int k = 0; k < modules; ++k) {
        folder.CopyBuilt(L"noop_module.dll", ModuleName(k));
        if (k > 0) list += '\n';
        list += "noop" + std::to_string(k) + ".dll";
    }
    if (modules > 0) folder.Write(L"detailmodulesx64.txt", list);
    PluginLibrary meridash;
    if (!LoadPluginLibrary(folder.CopyBuilt(L"Meridash.dll"), meridash)) {
        std::fprintf(stderr, "Meridash.dll does not load\n");
        std::exit(1);
    }
    meridash.Load();
    meridash.SetVehicleSpec(VehicleSpec{8, {}});
    meridash.Initialize(0);
    meridash.SetReverser(1);
    meridash.SetPower(2);
    std::vector<std::int32_t> panel(256), sound(256);
    VehicleState state{};
    state.speed = 60.0f;
    state.brakeCylinderPressure = 50.0f;
    state.mainReservoirPressure = 780.0f;
    state.motorCurrent = 300.0f;
    const double ns = MedianNsPerFrame([&] {
        state.simulationTime += 16;
        state.location += 0.25;
        meridash.Elapse(state, panel.data(), sound.data());
    });
    meridash.Dispose();
    FreePluginLibrary(meridash);
    return ns;
}

double ModuleCallsAlone(int modules) {
    TempPluginFolder folder;
    std::vector<PluginLibrary> libraries(modules);
    for (int k = 0; k < modules; ++k) LoadPluginLibrary(folder.CopyBuilt(L"noop_module.dll", ModuleName(k)), libraries[k]);
    std::vector<std::int32_t> panel(256), sound(256);
    VehicleState state{};
    const double ns = MedianNsPerFrame([&] {
        state.simulationTime += 16;
        for (const PluginLibrary& library : libraries) library.Elapse(state, panel.data(), sound.data());
    });
    for (PluginLibrary& library : libraries) FreePluginLibrary(library);
    return ns;
}

}  // namespace

int main() {
    std::printf("GetKeyState alone: %.1f ns\n", MedianNsPerFrame([] { GetKeyState(0x50); }));
    const double none = MeridashFrame(0);
    std::printf("%-10s %14s %14s %18s\n", "modules", "frame ns", "chain ns", "module calls ns");
    std::printf("%-10d %14.1f %14s %18s\n", 0, none, "-", "-");
    for (int modules : {1, 8}) {
        const double frame = MeridashFrame(modules);
        std::printf("%-10d %14.1f %14.1f %18.1f\n", modules, frame, frame - none, ModuleCallsAlone(modules));
    }
    return 0;
}
