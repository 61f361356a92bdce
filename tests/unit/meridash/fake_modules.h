// Detail modules made of plain functions: module N records every call it gets and returns the
// handles scripted for it.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "module_record.h"

namespace fake_modules {

inline std::vector<std::string> calls;
inline std::array<Handles, 4> elapseResults{};
inline std::array<std::int32_t, 4> versions{};

inline void Record(int n, const std::string& what) {
    calls.push_back(std::string(1, static_cast<char>('A' + n)) + " " + what);
}

template <int N> void Load() { Record(N, "Load"); }
template <int N> void Dispose() { Record(N, "Dispose"); }
template <int N> std::int32_t GetPluginVersion() {
    Record(N, "GetPluginVersion");
    return versions[N];
}
template <int N> void SetPower(std::int32_t v) { Record(N, "SetPower " + std::to_string(v)); }
template <int N> void SetBrake(std::int32_t v) { Record(N, "SetBrake " + std::to_string(v)); }
template <int N> void SetReverser(std::int32_t v) { Record(N, "SetReverser " + std::to_string(v)); }
template <int N> Handles Elapse(VehicleState state, std::int32_t*, std::int32_t*) {
    Record(N, "Elapse " + std::to_string(state.simulationTime));
    return elapseResults[N];
}
template <int N> void KeyDown(std::int32_t key) { Record(N, "KeyDown " + std::to_string(key)); }

// Module N with every entry these tests use; its handle is N + 1.
template <int N>
DetailModule Make() {
    DetailModule m;
    m.moduleHandle = reinterpret_cast<void*>(N + 1);
    m.Load = &Load<N>;
    m.Dispose = &Dispose<N>;
    m.GetPluginVersion = &GetPluginVersion<N>;
    m.Elapse = &Elapse<N>;
    m.SetPower = &SetPower<N>;
    m.SetBrake = &SetBrake<N>;
    m.SetReverser = &SetReverser<N>;
    m.KeyDown = &KeyDown<N>;
    return m;
}

inline void Reset() {
    calls.clear();
    elapseResults = {};
    versions.fill(InterfaceVersion);
}

}  // namespace fake_modules
