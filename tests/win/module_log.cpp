/*
 * Logs the calls that modules report and answers their Elapse with handles set beforehand. Modules
 * enter through the two exported functions, and tests use the others. Log, scripts and hook are
 * process-wide and have no lock, so a test resets them to start clean.
 */
#include "module_log.h"

#include <map>
#include <type_traits>

#include "recording_module.h"

namespace {

std::map<std::string, Handles>& Scripts() {
    static std::map<std::string, Handles> scripts;
    return scripts;
}

std::function<void(const ModuleCall&)>& Hook() {
    static std::function<void(const ModuleCall&)> hook;
    return hook;
}

std::string Narrow(const wchar_t* name) {
    std::string text;
    for (; *name != L'\0'; ++name) text.push_back(static_cast<char>(*name));  // test names are ASCII
    return text;
}

}  // namespace

std::vector<ModuleCall>& ModuleCalls() {
    static std::vector<ModuleCall> calls;
    return calls;
}

std::vector<std::string> CallTexts(const std::string& entry) {
    std::vector<std::string> texts;
    for (const ModuleCall& c : ModuleCalls()) {
        // "SetPower 2" is compared as "SetPower"; "Load" has no space, so substr takes it whole.
        if (entry.empty() || c.call.substr(0, c.call.find(' ')) == entry) texts.push_back(c.module + " " + c.call);
    }
    return texts;
}

void ScriptElapse(const std::string& module, Handles handles) { Scripts()[module] = handles; }

void OnModuleCall(std::function<void(const ModuleCall&)> hook) { Hook() = std::move(hook); }

void ResetModuleLog() {
    ModuleCalls().clear();
    Scripts().clear();
    Hook() = nullptr;
}

extern "C" {

__declspec(dllexport) void RecordModuleCall(const wchar_t* module, const char* call, const void* bytes,
                                           std::size_t size) {
    const char* data = static_cast<const char*>(bytes);
    ModuleCalls().push_back({Narrow(module), call, data != nullptr ? std::string(data, size) : std::string()});
    // The call is logged before the hook runs. The hook's reference holds only until the log grows
    // or is cleared, which a nested call can cause.
    if (Hook()) Hook()(ModuleCalls().back());
}

__declspec(dllexport) Handles ScriptedElapse(const wchar_t* module) {
    const auto found = Scripts().find(Narrow(module));
    // The script is not erased here, so it answers until replaced or reset.
    return found != Scripts().end() ? found->second : Handles{};
}

}  // extern "C"

// Stops the build when an export no longer matches its pointer type.
static_assert(std::is_same_v<decltype(&RecordModuleCall), RecordModuleCallProc>);
static_assert(std::is_same_v<decltype(&ScriptedElapse), ScriptedElapseProc>);
