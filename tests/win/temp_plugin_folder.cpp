/*
 * Gives a test a private directory under the system temp path and fills it with built files,
 * literal text or the example train. The constructor creates the directory, the other members
 * resolve their relative names against the stored path, and the destructor deletes the whole tree.
 * Copies take their sources from beside the running executable, so the current directory does not
 * matter.
 */
#include "temp_plugin_folder.h"

#include <windows.h>

#include <atomic>
#include <fstream>
#include <iterator>

#include "module_file.h"

std::filesystem::path BuiltFile(const std::wstring& name) {
    return std::filesystem::path(ModuleFileName(nullptr)).parent_path() / name;
}

TempPluginFolder::TempPluginFolder() {
    // Shared by all instances, so two folders made within one tick still get different names.
    static std::atomic<int> counter{0};
    // Process ids repeat under Wine: the tick count keeps names of earlier runs apart.
    const std::wstring name = L"列車プラグイン_" + std::to_wstring(GetCurrentProcessId()) + L"_" +
                              std::to_wstring(GetTickCount64()) + L"_" + std::to_wstring(counter++);
    path = std::filesystem::temp_directory_path() / name;
    std::filesystem::create_directories(path);
    // Appending an empty component only adds the trailing separator.
    path /= L"";
}

TempPluginFolder::~TempPluginFolder() {
    // With an error_code, a failed removal, such as of a DLL still loaded, cannot throw out of the
    // destructor.
    std::error_code ec;
    std::filesystem::remove_all(path, ec);
}

std::filesystem::path TempPluginFolder::CopyBuilt(const std::wstring& name, const std::wstring& as) const {
    const std::filesystem::path target = path / (as.empty() ? name : as);
    std::filesystem::create_directories(target.parent_path());
    std::filesystem::copy_file(BuiltFile(name), target, std::filesystem::copy_options::overwrite_existing);
    return target;
}

std::filesystem::path TempPluginFolder::Write(const std::wstring& relative, std::string_view bytes) const {
    const std::filesystem::path target = path / relative;
    std::filesystem::create_directories(target.parent_path());
    // Binary mode keeps "\r\n" as given; text mode would write "\r\r\n".
    std::ofstream out(target, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return target;
}

std::string TempPluginFolder::Read(const std::wstring& relative) const {
    std::ifstream in(path / relative, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void TempPluginFolder::WriteMinimalNotchFolder() const {
    Write(L"Notch\\Notch.txt", "[Power]\r\nParams = PowerParams.txt\r\n[Brake]\r\nParams = BrakeParams.txt\r\n");
    Write(L"Notch\\PowerParams.txt", "RequiredNotch_Up,1,2\r\nJerkRegulation_Down,50\r\n");
    Write(L"Notch\\BrakeParams.txt", "RequiredNotch_Up,1,2\r\nJerkRegulation_Down,50\r\n");
}

void TempPluginFolder::CopyExampleTrain() const {
    const std::filesystem::path train = BuiltFile(L"example_train");
    for (const auto& entry : std::filesystem::recursive_directory_iterator(train)) {
        if (!entry.is_regular_file()) continue;
        // Keeps the layout: example_train\a\b.txt lands in a\b.txt below the folder.
        const std::filesystem::path target = path / std::filesystem::relative(entry.path(), train);
        std::filesystem::create_directories(target.parent_path());
        std::filesystem::copy_file(entry.path(), target, std::filesystem::copy_options::overwrite_existing);
    }
}
