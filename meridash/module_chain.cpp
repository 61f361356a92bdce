/*
 * Passes the handles through the modules in list order, each receiving its handles before its
 * Elapse runs. What one Elapse returns is stored in the chain, feeds the next module and finally
 * becomes the frame's result.
 */
#include "module_chain.h"

namespace {

// Hands one handle value on when due; the last value is kept even for a missing entry.
template <class Entry>
void HandOnHandle(Entry entry, std::int32_t value, std::int32_t& last, bool always) {
    // A repeated 3 makes no call, except in the first frame, where every module is told its
    // handles.
    if (!always && value == last) return;
    if (entry != nullptr) entry(value);
    last = value;
}

}  // namespace

void ClearChainedHandles(ModuleChain& chain) { chain.chainedHandles = Handles{}; }

Handles ElapseModules(std::vector<DetailModule>& modules, ModuleChain& chain, const DriverHandles& driver,
                      const VehicleState& state, std::int32_t* panel, std::int32_t* sound) {
    if (modules.empty()) return chain.chainedHandles;
    const bool first = chain.firstElapse;
    for (std::size_t i = 0; i < modules.size(); ++i) {
        DetailModule& module = modules[i];
        // If the driver's power is 4 and module 0 returns 2, module 1 gets 4 in the first frame
        // and 2 later.
        const bool fromDriver = first || i == 0;
        const std::int32_t power = fromDriver ? driver.power : chain.chainedHandles.power;
        const std::int32_t brake = fromDriver ? driver.brake : chain.chainedHandles.brake;
        const std::int32_t reverser = fromDriver ? driver.reverser : chain.chainedHandles.reverser;
        HandOnHandle(module.SetPower, power, module.lastPower, first);
        HandOnHandle(module.SetBrake, brake, module.lastBrake, first);
        HandOnHandle(module.SetReverser, reverser, module.lastReverser, first);
        // Without an Elapse the stored handles pass on unchanged; for module 0 these are the
        // previous frame's result.
        if (module.Elapse != nullptr) chain.chainedHandles = module.Elapse(state, panel, sound);
    }
    chain.firstElapse = false;
    return chain.chainedHandles;
}
