// standin_host: drives an ATS plug-in DLL through a scenario the way the simulator does and prints
// what the cab shows.
//
//   standin_host <plug-in.dll> <scenario> [--csv <file>] [--every <frames>]
//
// Exit status: 0 the drive ended; 1 the plug-in raised an exception, or answered another
// interface version; 2 the host could not start (arguments, scenario, a DLL that does not load or
// exports no Elapse); 3 the scenario's time limit passed before its end.
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "drive.h"
#include "drive_report.h"
#include "host_exception.h"
#include "missing_entry_points.h"
#include "plugin_library.h"
#include "text_file.h"

namespace {

// For a crash report: the plug-in's file name and the entry point being called.
std::string pluginName;
const char* currentEntry = "";

std::string Utf8(const std::wstring& text) {
    const int size = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0,
                                         nullptr, nullptr);
    std::string out(static_cast<std::size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(), size, nullptr, nullptr);
    return out;
}

// The plug-ins' narrow texts are meant for a Japanese Windows: text that is not UTF-8 is read as
// Shift_JIS (code page 932), and left as it is when it is not that either.
std::string Readable(const std::string& bytes) {
    const int n = static_cast<int>(bytes.size());
    if (n == 0 || MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, bytes.data(), n, nullptr, 0) > 0) return bytes;
    const int size = MultiByteToWideChar(932, MB_ERR_INVALID_CHARS, bytes.data(), n, nullptr, 0);
    if (size <= 0) return bytes;
    std::wstring wide(static_cast<std::size_t>(size), L'\0');
    MultiByteToWideChar(932, MB_ERR_INVALID_CHARS, bytes.data(), n, wide.data(), size);
    return Utf8(wide);
}

void Print(const std::string& text) { std::fwrite(text.data(), 1, text.size(), stdout); }

int Fail(const std::string& message, int status) {
    std::fflush(stdout);
    std::fprintf(stderr, "standin_host: %s\n", message.c_str());
    return status;
}

// A structured exception that is not a plug-in error of ours (an access violation, an exception
// of a foreign module) ends the drive as it would end the simulator.
LONG WINAPI OnUnhandledException(EXCEPTION_POINTERS* info) {
    std::fflush(stdout);
    std::fprintf(stderr, "standin_host: %s of %s raised structured exception 0x%08lX\n", currentEntry,
                 pluginName.c_str(), static_cast<unsigned long>(info->ExceptionRecord->ExceptionCode));
    std::fflush(stderr);
    ExitProcess(1);
}

// Why LoadLibraryW failed: for the usual two, what to look at; then the code with the system's
// message, its "%1" standing for the file.
std::string LoadFailure(DWORD code, const std::wstring& file) {
    std::string hint;
    if (code == ERROR_BAD_EXE_FORMAT) hint = ": the file is not a 64-bit Windows DLL";
    if (code == ERROR_MOD_NOT_FOUND) hint = ": the file or a DLL it needs is missing";
    std::string text = hint + " (error " + std::to_string(code);
    wchar_t* message = nullptr;
    const DWORD size = FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                                          FORMAT_MESSAGE_IGNORE_INSERTS,
                                      nullptr, code, 0, reinterpret_cast<wchar_t*>(&message), 0, nullptr);
    if (size > 0 && message != nullptr) {
        std::wstring wide(message, size);
        while (!wide.empty() && (wide.back() == L'\r' || wide.back() == L'\n' || wide.back() == L' ')) wide.pop_back();
        if (const std::size_t insert = wide.find(L"%1"); insert != std::wstring::npos) wide.replace(insert, 2, file);
        if (!wide.empty()) text += ": " + Utf8(wide);
    }
    if (message != nullptr) LocalFree(message);
    return text + ")";
}

std::string JoinNames(const std::vector<std::string>& names) {
    std::string joined;
    for (const std::string& name : names) joined += (joined.empty() ? "" : ", ") + name;
    return joined;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    // Our text is UTF-8 with LF line ends, whatever the console.
    _setmode(_fileno(stdout), _O_BINARY);
    _setmode(_fileno(stderr), _O_BINARY);

    std::filesystem::path dll, scenarioFile, csvFile;
    std::int32_t every = 0;
    for (int i = 1; i < argc; ++i) {
        const std::wstring arg = argv[i];
        if (arg == L"--csv" && i + 1 < argc) {
            csvFile = argv[++i];
        } else if (arg == L"--every" && i + 1 < argc) {
            every = _wtoi(argv[++i]);
            if (every <= 0) return Fail("--every needs a number of frames above 0", 2);
        } else if (dll.empty()) {
            dll = arg;
        } else if (scenarioFile.empty()) {
            scenarioFile = arg;
        } else {
            return Fail("unexpected argument " + Utf8(arg), 2);
        }
    }
    if (scenarioFile.empty()) {
        return Fail("usage: standin_host <plug-in.dll> <scenario> [--csv <file>] [--every <frames>]", 2);
    }

    std::string text;
    if (!ReadFileBytes(scenarioFile, text)) return Fail("cannot read the scenario " + Utf8(scenarioFile.wstring()), 2);
    Scenario scenario;
    try {
        scenario = ParseScenario(text);
    } catch (const ScenarioError& e) {
        return Fail(e.what(), 2);
    }
    if (every > 0) scenario.tableEvery = every;

    // The simulator loads a plug-in by its full path.
    dll = std::filesystem::absolute(dll);
    PluginLibrary plugin;
    if (!LoadPluginLibrary(dll, plugin)) {
        const DWORD code = GetLastError();
        return Fail("cannot load " + Utf8(dll.wstring()) + LoadFailure(code, dll.filename().wstring()), 2);
    }
    const std::string dllName = Utf8(dll.filename().wstring());
    pluginName = dllName;
    Print("Plug-in " + Utf8(dll.wstring()) + "\n");
    const std::vector<std::string> missing = MissingEntryPoints(plugin);
    if (!missing.empty()) Print("Not exported, not called: " + JoinNames(missing) + "\n");

    FILE* csv = nullptr;
    if (!csvFile.empty()) {
        csv = _wfopen(csvFile.c_str(), L"wb");
        if (csv == nullptr) return Fail("cannot write " + Utf8(csvFile.wstring()), 2);
        std::fputs(CsvHeader().c_str(), csv);
    }

    SetUnhandledExceptionFilter(OnUnhandledException);
    const CallGuard guard = [](const char* entryPoint, const std::function<void()>& call) -> std::optional<PluginError> {
        currentEntry = entryPoint;
        const HostException e = CatchHostException([&] { call(); });
        if (!e.raised) return std::nullopt;
        return PluginError{entryPoint, e.type, e.text};
    };
    TableReport table;
    table.every = scenario.tableEvery;
    DriveSink sink;
    sink.entry = [&](std::string_view call) { Print(TableEntry(table, call)); };
    sink.action = [&](std::int32_t timeMs, const ScenarioStep& action) { TableAction(table, timeMs, action); };
    sink.frame = [&](const FrameRecord& frame) {
        Print(TableFrame(table, frame));
        if (csv != nullptr) std::fputs(CsvRow(frame).c_str(), csv);
    };
    const DriveResult result = RunDrive(scenario, plugin, guard, sink);
    Print(TableFinish(table));
    if (csv != nullptr) std::fclose(csv);

    char seconds[32];
    std::snprintf(seconds, sizeof seconds, "%.2f", result.endTimeMs / 1000.0);
    const std::string when = " at " + std::string(seconds) + " s after " + std::to_string(result.frames) + " frames";
    switch (result.outcome) {
        case DriveOutcome::Ended:
            FreePluginLibrary(plugin);
            Print("Drive ended" + when + ".\n");
            return 0;
        case DriveOutcome::PluginRaised:
            // What the simulator reports before it gives up on the plug-in; nothing more is called.
            return Fail(result.error->entryPoint + " of " + dllName + " raised an exception" + when + ":\n" +
                            result.error->type + ": " + Readable(result.error->text),
                        1);
        case DriveOutcome::WrongVersion: {
            FreePluginLibrary(plugin);
            char version[16];
            std::snprintf(version, sizeof version, "0x%X", static_cast<unsigned>(result.version));
            return Fail(dllName + " answers interface version " + version + ", not 0x20000", 1);
        }
        case DriveOutcome::NotAPlugin: {
            const std::string reason = NotAPluginReason(plugin).value_or("");
            FreePluginLibrary(plugin);
            return Fail(dllName + " is not an ATS plug-in: " + reason, 2);
        }
        case DriveOutcome::TimeLimit:
            FreePluginLibrary(plugin);
            return Fail("the scenario did not reach its end within its limit of " +
                            std::to_string(scenario.timeLimitMs / 1000) + " s" + when,
                        3);
    }
    return 1;
}
