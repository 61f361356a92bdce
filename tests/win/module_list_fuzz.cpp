// The module list reader of Meridash's detail-module host, on the platform it calls, fed with
// mutated list files (libFuzzer has no Windows build here, so this is a small mutation loop of
// its own). A list may only load modules or end with the file-system error of a path whose
// existence cannot be determined; every module it loaded leaves the process again at Dispose.
//   module_list_fuzz.exe [seconds] [seed]
#include <windows.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <system_error>
#include <vector>

#include "module_list.h"
#include "temp_plugin_folder.h"

// The module host reads the plug-in folder that a DLL's attachment records; here it is ours.
std::filesystem::path pluginFolder;

namespace {

// Lists the host's tests use, and the folder's own files.
const std::vector<std::string> Seeds = {
    "noop_module.dll\n",
    "noop_module.dll\r\nsub\\second.dll\r\n",
    "\xEF\xBB\xBFnoop_module.dll\nnoop_module.dll",
    "\n\n;noop_module.dll\n#x\n\tnoop_module.dll \n",
    "sub\\..\\noop_module.dll\nsub/second.dll\nNotch\nnotes.txt\n",
    "A<.dll\n\\\\nohost\\share\\x.dll\nnoop_module.dll\n",
    "noop_module.dll\n\xE3\x83\xA2\xE3\x82\xB8\xE3\x83\xA5\xE3\x83\xBC\xE3\x83\xAB.dll\n\xFF\xFEnoop_module.dll\n",
};

const std::vector<std::string> Tokens = {
    "\\", "/", "..", ".", ":", "C:", "Z:", "\\\\?\\", "\\\\nohost\\share\\", "\r\n", "\n", "\r", "\0", " ", "\t",
    "noop_module.dll", "sub\\second.dll", "Notch", "notes.txt", "\xEF\xBB\xBF", "\xFF", "\xC3\xA9", "\xE6\x97\xA5",
    "*", "?", "<", ">", "|", "\"", "CON", "NUL", "aux.dll", std::string(300, 'a'), std::string(40, '\\'),
};

std::string Mutate(std::string list, std::mt19937& random) {
    const int steps = 1 + static_cast<int>(random() % 4);
    for (int k = 0; k < steps; ++k) {
        const std::size_t at = list.empty() ? 0 : random() % (list.size() + 1);
        switch (random() % 5) {
            case 0: list.insert(at, Tokens[random() % Tokens.size()]); break;
            case 1: if (at < list.size()) list[at] = static_cast<char>(random()); break;
            case 2: if (at < list.size()) list.erase(at, 1 + random() % 8); break;
            case 3: list.insert(at, list.substr(random() % (list.size() + 1), random() % 20)); break;
            case 4: list += Seeds[random() % Seeds.size()]; break;
        }
    }
    return list.size() > 4096 ? list.substr(0, 4096) : list;
}

[[noreturn]] void Finding(const std::string& list, const char* what) {
    std::fprintf(stderr, "module list finding: %s\nlist bytes:", what);
    for (const unsigned char c : list) std::fprintf(stderr, " %02x", c);
    std::fprintf(stderr, "\n");
    std::exit(1);
}

// The existence test's only error: any platform error but the four that mean "not there".
bool IsTheExistenceError(const std::filesystem::filesystem_error& e) {
    const int code = e.code().value();
    return e.code().category() == std::system_category() && code != 2 && code != 3 && code != 53 && code != 123 &&
           std::string(e.what()).rfind("filesystem error: exists: ", 0) == 0;
}

struct Outcomes {
    long lists = 0;
    long loadedModules = 0;
    long existenceErrors = 0;
};

void RunOne(const TempPluginFolder& folder, const std::string& list, const std::vector<std::filesystem::path>& dlls,
            Outcomes& outcomes) {
    folder.Write(L"detailmodulesx64.txt", list);
    ++outcomes.lists;
    try {
        LoadDetailModules();
    } catch (const std::filesystem::filesystem_error& e) {
        if (!IsTheExistenceError(e)) Finding(list, e.what());
        ++outcomes.existenceErrors;
    } catch (const std::exception& e) {
        Finding(list, e.what());
    }
    for (const DetailModule& module : DetailModules()) {
        if (module.moduleHandle == nullptr) Finding(list, "a module without a handle");
    }
    outcomes.loadedModules += DetailModules().empty() ? 0 : 1;
    UnloadDetailModules();
    if (!DetailModules().empty()) Finding(list, "modules listed after Dispose");
    for (const auto& dll : dlls) {
        if (GetModuleHandleW(dll.c_str()) != nullptr) Finding(list, "a module stayed in the process");
    }
}

}  // namespace

int main(int argc, char** argv) {
    const double seconds = argc > 1 ? std::atof(argv[1]) : 3;
    std::mt19937 random(argc > 2 ? static_cast<std::uint32_t>(std::atoi(argv[2])) : std::random_device{}());
    TempPluginFolder folder;
    folder.WriteMinimalNotchFolder();
    folder.Write(L"notes.txt", "noop_module.dll\n");
    const std::vector<std::filesystem::path> dlls = {folder.CopyBuilt(L"noop_module.dll"),
                                                     folder.CopyBuilt(L"noop_module.dll", L"sub\\second.dll"),
                                                     folder.CopyBuilt(L"noop_module.dll", L"モジュール.dll")};
    pluginFolder = folder.path;

    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    Outcomes outcomes;
    for (const std::string& seed : Seeds) RunOne(folder, seed, dlls, outcomes);
    std::vector<std::string> pool = Seeds;
    while (std::chrono::steady_clock::now() < end) {
        const std::string list = Mutate(pool[random() % pool.size()], random);
        RunOne(folder, list, dlls, outcomes);
        if (pool.size() < 512) pool.push_back(list);
    }
    std::printf("module list: %ld lists (%ld loaded modules, %ld ended with the existence error), no finding\n",
                outcomes.lists, outcomes.loadedModules, outcomes.existenceErrors);
    return 0;
}
