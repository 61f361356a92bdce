// The log of the calls that recording detail modules make into this test executable, and the
// handles their Elapse returns.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "plugin_interface.h"

struct ModuleCall {
    std::string module;  // the library's file name
    std::string call;    // entry point and integer argument: "SetPower 2"
    std::string bytes;   // the record it received
};

std::vector<ModuleCall>& ModuleCalls();

// "A.dll SetPower 2" for each logged call, in order; only those of `entry` when given.
std::vector<std::string> CallTexts(const std::string& entry = "");

// What the next Elapse of the module with this file name returns.
void ScriptElapse(const std::string& module, Handles handles);

// Runs after each logged call, inside the module's entry point: with it a module calls back into
// its host. One hook at a time; ResetModuleLog removes it.
void OnModuleCall(std::function<void(const ModuleCall&)> hook);

// Empties the log and the scripts.
void ResetModuleLog();
