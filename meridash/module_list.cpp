#include "module_list.h"

#include <windows.h>

#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <system_error>

#include "line_reader.h"
#include "module_dispose.h"
#include "module_file.h"
#include "module_version.h"
#include "path_join.h"
#include "plugin_binding.h"
#include "plugin_folder.h"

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
        case ERROR_DIRECTORY:  // what Windows 11 24H2 answers for a trailing separator
            return false;
        default:
            throw std::filesystem::filesystem_error(
                "exists", path, std::error_code(static_cast<int>(error), std::system_category()));
    }
}

// The reading of the list, held here rather than on the stack: a module's Load may fail with a
// structured exception that the host catches without running our clean-ups, and what that
// reading left open (the list file, its buffer) is then closed by the next Load, by Dispose or
// when the library leaves the process.
struct ListReading {
    std::optional<LineReader<wchar_t>> list;
    std::wstring line;
    std::filesystem::path path;
};

ListReading& CurrentListReading() {
    static ListReading reading;
    return reading;
}

void CloseListReading() {
    ListReading& reading = CurrentListReading();
    reading.list.reset();
    reading.line = std::wstring();
    reading.path = std::filesystem::path();
}

// Closes the reading when LoadDetailModules returns or a C++ exception leaves it.
struct ListReadingCloser {
    ~ListReadingCloser() { CloseListReading(); }
};

// Process-wide like the list: what a Dispose took off the list outlives a module's exception.
ModuleUnloading& CurrentUnloading() {
    static ModuleUnloading unloading;
    return unloading;
}

void ReleaseLibrary(void* library) { FreeLibrary(static_cast<HMODULE>(library)); }

}  // namespace

void LoadDetailModules() {
    std::vector<DetailModule>& modules = DetailModules();
    FinishUnloading(CurrentUnloading(), ReleaseLibrary);  // what an abandoned Dispose left loaded
    ListReading& reading = CurrentListReading();
    CloseListReading();  // what an abandoned Load left open
    const ListReadingCloser closer;
    reading.list.emplace(pluginFolder / L"detailmodulesx64.txt", Comments::Keep);  // no list: no lines
    while (reading.list->Next(reading.line)) {
        reading.path = JoinPath(pluginFolder, reading.line);
        if (!PathExists(reading.path)) continue;
        const HMODULE library = LoadLibraryW(reading.path.c_str());
        if (library == nullptr) continue;
        if (library == OwnModule()) {
            // This plug-in itself, in whatever spelling: its Load would call itself.
            FreeLibrary(library);
            continue;
        }
        DetailModule module;
        module.moduleHandle = library;
        BindPluginEntries(library, module);
        // Listed before its Load runs: a Load that fails does so with a structured exception,
        // which passes here uncaught, and Dispose must still dispose and release the module.
        modules.push_back(module);
        if (module.Load != nullptr) module.Load();
    }
    modules.shrink_to_fit();
}

void CheckModuleVersions() {
    const DetailModule* wrong = FindWrongVersion(DetailModules());
    if (wrong == nullptr) return;
    throw std::runtime_error(VersionErrorText(ModuleFileName(static_cast<HMODULE>(wrong->moduleHandle))));
}

void UnloadDetailModules() {
    CloseListReading();
    DisposeModules(DetailModules(), CurrentUnloading(), ReleaseLibrary);
}
