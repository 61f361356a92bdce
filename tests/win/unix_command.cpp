/*
 * Runs a shell script on the Linux side of Wine and brings its exit status back through a file.
 * Paths are converted first, so outside Wine it stops before writing or starting anything. The
 * script is then saved, launched, and its status file polled through the Windows path.
 */
#include "unix_command.h"

#include <windows.h>

#include <atomic>
#include <fstream>

namespace {

using WineUnixFileName = char*(CDECL*)(LPCWSTR);

// Wine's own export; Windows has none.
WineUnixFileName UnixFileNameFunction() {
    // Looked up at run time, since a linked import would keep the executable from loading on
    // Windows.
    return reinterpret_cast<WineUnixFileName>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "wine_get_unix_file_name")));
}

}  // namespace

std::optional<std::string> UnixPath(const std::filesystem::path& path) {
    const WineUnixFileName unixFileName = UnixFileNameFunction();
    if (unixFileName == nullptr) return std::nullopt;
    char* name = unixFileName(std::filesystem::absolute(path).c_str());
    if (name == nullptr) return std::nullopt;
    std::string result(name);
    // The returned buffer belongs to the caller and is freed only after the copy.
    HeapFree(GetProcessHeap(), 0, name);
    return result;
}

std::string ShellQuoted(const std::string& path) {
    std::string quoted = "'";
    // Single quotes allow no escapes, so each quote closes the string, adds \' and reopens it:
    // it's becomes 'it'\''s'.
    for (const char c : path) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

// Wine starts a Linux program without a process handle to wait on: the script's last step
// renames its exit status into a file, which appears whole once the script has ended.
std::optional<int> RunUnixShell(const std::string& script) {
    static std::atomic<int> counter{0};
    const std::filesystem::path base = std::filesystem::temp_directory_path() /
        (L"unix_shell_" + std::to_wstring(GetCurrentProcessId()) + L"_" + std::to_wstring(GetTickCount64()) + L"_" +
         std::to_wstring(counter++));
    const std::filesystem::path scriptFile = base.wstring() + L".sh", status = base.wstring() + L".status";
    const std::optional<std::string> unixScript = UnixPath(scriptFile), unixStatus = UnixPath(status);
    if (!unixScript || !unixStatus) return std::nullopt;
    // The parentheses make a subshell, so `exit 3` in the script still reaches the echo, which
    // records 3. The temporary stream closes at the semicolon, before the launch.
    std::ofstream(scriptFile, std::ios::binary)
        << "(\n" << script << "\n)\necho $? > " << ShellQuoted(*unixStatus + ".tmp") << " && mv "
        << ShellQuoted(*unixStatus + ".tmp") << ' ' << ShellQuoted(*unixStatus) << '\n';
    // char8_t makes path decode the bytes as UTF-8, not the ANSI code page.
    const std::u8string unixScriptUtf8(unixScript->begin(), unixScript->end());
    std::wstring command = L"/bin/sh \"" + std::filesystem::path(unixScriptUtf8).wstring() + L"\"";
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    std::optional<int> exitStatus;
    if (CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process)) {
        if (process.hProcess != nullptr) CloseHandle(process.hProcess);
        if (process.hThread != nullptr) CloseHandle(process.hThread);
        // 2000 rounds of 10 ms give about 20 s; a missing file just fails the extraction.
        for (int waited = 0; waited < 2000 && !exitStatus; ++waited) {
            std::ifstream in(status);
            int value = 0;
            if (in >> value) {
                exitStatus = value;
            } else {
                Sleep(10);
            }
        }
    }
    std::error_code ec;
    std::filesystem::remove(scriptFile, ec);
    std::filesystem::remove(status, ec);
    return exitStatus;
}
