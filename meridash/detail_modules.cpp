#include "detail_modules.h"

#include <windows.h>

#include <filesystem>
#include <stdexcept>
#include <string>
#include <system_error>

#include "module_dispose.h"
#include "module_file.h"
#include "module_version.h"
#include "plugin_folder.h"
#include "text_file.h"

ModuleChain moduleChain;

std::vector<DetailModule>& DetailModules() {
    static std::vector<DetailModule> modules;
    return modules;
}

namespace {

// Asks the platform itself: std::filesystem on this runtime folds every failure into errno 2,
// which would hide the errors that must reach the host.
bool PathExists(const std::filesystem::path& path) {
    if (GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES) return true;
    const DWORD error = GetLastError();
    switch (error) {
        case ERROR_FILE_NOT_FOUND:
        case ERROR_PATH_NOT_FOUND:
        case ERROR_BAD_NETPATH:
        case ERROR_INVALID_NAME:
            return false;
        default:
            throw std::filesystem::filesystem_error(
                "exists", path, std::error_code(static_cast<int>(error), std::system_category()));
    }
}

// The standard join, except that a line opening with two separators (a UNC path, "\\?\" or
// "\\.\") replaces the folder: this runtime's path join does not see their root name and would
// keep the folder's drive in front of them.
std::filesystem::path JoinToPluginFolder(const std::wstring& line) {
    const auto separator = [](wchar_t c) { return c == L'\\' || c == L'/'; };
    if (line.size() >= 2 && separator(line[0]) && separator(line[1])) return line;
    return pluginFolder / line;
}

template <class Proc>
void Bind(HMODULE library, const char* name, Proc& proc) {
    proc = reinterpret_cast<Proc>(reinterpret_cast<void*>(GetProcAddress(library, name)));
}

void BindEntries(HMODULE library, DetailModule& module) {
    Bind(library, "Load", module.Load);
    Bind(library, "Dispose", module.Dispose);
    Bind(library, "GetPluginVersion", module.GetPluginVersion);
    Bind(library, "SetVehicleSpec", module.SetVehicleSpec);
    Bind(library, "Initialize", module.Initialize);
    Bind(library, "Elapse", module.Elapse);
    Bind(library, "SetPower", module.SetPower);
    Bind(library, "SetBrake", module.SetBrake);
    Bind(library, "SetReverser", module.SetReverser);
    Bind(library, "KeyDown", module.KeyDown);
    Bind(library, "KeyUp", module.KeyUp);
    Bind(library, "HornBlow", module.HornBlow);
    Bind(library, "DoorOpen", module.DoorOpen);
    Bind(library, "DoorClose", module.DoorClose);
    Bind(library, "SetSignal", module.SetSignal);
    Bind(library, "SetBeaconData", module.SetBeaconData);
}

}  // namespace

void LoadDetailModules() {
    std::vector<DetailModule>& modules = DetailModules();
    std::vector<std::wstring> lines;
    ReadUtf8Lines(pluginFolder / L"detailmodulesx64.txt", lines);  // no list: no lines
    for (const std::wstring& line : lines) {
        const std::filesystem::path path = JoinToPluginFolder(line);
        if (!PathExists(path)) continue;
        const HMODULE library = LoadLibraryW(path.c_str());
        if (library == nullptr) continue;
        DetailModule module;
        module.moduleHandle = library;
        BindEntries(library, module);
        if (module.Load != nullptr) module.Load();
        modules.push_back(module);
    }
    modules.shrink_to_fit();
}

void CheckModuleVersions() {
    const DetailModule* wrong = FindWrongVersion(DetailModules());
    if (wrong == nullptr) return;
    throw std::runtime_error(VersionErrorText(ModuleFileName(static_cast<HMODULE>(wrong->moduleHandle))));
}

void UnloadDetailModules() {
    DisposeModules(DetailModules(), [](void* library) { FreeLibrary(static_cast<HMODULE>(library)); });
}
