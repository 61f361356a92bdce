// The per-frame chain of detail modules: the driver's handles go to the first module, each later
// module gets what the latest module Elapse returned, and the chain's result is where Meridash's
// own output starts.
#pragma once

#include <cstdint>
#include <vector>

#include "driver_handles.h"
#include "module_record.h"
#include "plugin_interface.h"

struct ModuleChain {
    // The latest module Elapse result, kept from frame to frame; each Load starts it from zero handles.
    Handles chainedHandles{};
    bool firstElapse = true;  // cleared by the first frame that finds modules, never set again
};

// Load's first step, before the modules load: nothing of an earlier session may steer the train,
// even when a later step of Load fails.
void ClearChainedHandles(ModuleChain& chain);

// In the first frame with modules every module gets all three driver values; afterwards a module
// gets only the values that differ from those it last received. Returns chain.chainedHandles.
Handles ElapseModules(std::vector<DetailModule>& modules, ModuleChain& chain, const DriverHandles& driver,
                      const VehicleState& state, std::int32_t* panel, std::int32_t* sound);
