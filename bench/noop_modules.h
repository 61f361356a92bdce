// Detail modules made of plain functions that do nothing: the chain's own cost shows against them.
#pragma once

#include <vector>

#include "module_record.h"

namespace noop_modules {

inline Handles Elapse(VehicleState, std::int32_t*, std::int32_t*) { return Handles{}; }
inline void SetHandle(std::int32_t) {}

inline std::vector<DetailModule> Make(int count) {
    std::vector<DetailModule> modules(count);
    for (DetailModule& m : modules) {
        m.moduleHandle = &m;
        m.Elapse = &Elapse;
        m.SetPower = &SetHandle;
        m.SetBrake = &SetHandle;
        m.SetReverser = &SetHandle;
    }
    return modules;
}

}  // namespace noop_modules
