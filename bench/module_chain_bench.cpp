// Meridash's whole frame on the real DLL under Wine with 0, 1 and 8 no-op detail modules, beside
// the cost of calling the same modules' Elapse directly. Prints nanoseconds per frame, and the
// cost of the one Wine server call in every frame, GetKeyState for the P key, which on Windows
// reads process memory and under Wine waits for the server.
#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "plugin_library.h"
#include "temp_plugin_folder.h"

namespace {

constexpr int Batches = 100;
constexpr int FramesPerBatch = 500;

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

struct NsPerFrame {
    double median;
    double best;
};

// Batches of frames, each timed as a whole (the clock ticks in 100 ns under Wine): the median
// batch stands up to the load of other processes, which under Wine also delays every call that
// goes to the Wine server; the best batch is the cost with the least interference.
template <class Frame>
NsPerFrame MeasureFrames(Frame&& frame) {
    for (int k = 0; k < 1000; ++k) frame();  // past the first frames
    std::vector<double> batches(Batches);
    for (double& ns : batches) {
        const double start = Now();
        for (int k = 0; k < FramesPerBatch; ++k) frame();
        ns = (Now() - start) / FramesPerBatch;
    }
    std::sort(batches.begin(), batches.end());
    return {batches[Batches / 2], batches.front()};
}

std::wstring ModuleName(int k) { return L"noop" + std::to_wstring(k) + L".dll"; }

NsPerFrame MeridashFrame(int modules) {
    TempPluginFolder folder;
    folder.CopyExampleTrain();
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
    meridash.SetVehicleSpec(VehicleSpec{7, {}});
    meridash.Initialize(0);
    meridash.SetReverser(1);
    meridash.SetPower(2);
    std::vector<std::int32_t> panel(256), sound(256);
    VehicleState state{};
    state.speed = 60.0f;
    state.brakeCylinderPressure = 50.0f;
    state.mainReservoirPressure = 780.0f;
    state.motorCurrent = 300.0f;
    const NsPerFrame ns = MeasureFrames([&] {
        state.simulationTime += 16;
        state.location += 0.25;
        meridash.Elapse(state, panel.data(), sound.data());
    });
    meridash.Dispose();
    FreePluginLibrary(meridash);
    return ns;
}

NsPerFrame ModuleCallsAlone(int modules) {
    TempPluginFolder folder;
    std::vector<PluginLibrary> libraries(modules);
    for (int k = 0; k < modules; ++k) LoadPluginLibrary(folder.CopyBuilt(L"noop_module.dll", ModuleName(k)), libraries[k]);
    std::vector<std::int32_t> panel(256), sound(256);
    VehicleState state{};
    const NsPerFrame ns = MeasureFrames([&] {
        state.simulationTime += 16;
        for (const PluginLibrary& library : libraries) library.Elapse(state, panel.data(), sound.data());
    });
    for (PluginLibrary& library : libraries) FreePluginLibrary(library);
    return ns;
}

}  // namespace

int main() {
    const NsPerFrame keyState = MeasureFrames([] { GetKeyState(0x50); });
    std::printf("GetKeyState alone: median %.1f ns, best %.1f ns\n", keyState.median, keyState.best);
    std::printf("%-8s %18s %18s %22s\n", "modules", "frame ns (median)", "frame ns (best)", "module calls alone ns");
    for (int modules : {0, 1, 8}) {
        const NsPerFrame frame = MeridashFrame(modules);
        const NsPerFrame calls = modules > 0 ? ModuleCallsAlone(modules) : NsPerFrame{0, 0};
        std::printf("%-8d %18.1f %18.1f %22.1f\n", modules, frame.median, frame.best, calls.median);
    }
    return 0;
}
