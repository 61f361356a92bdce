// Meridash's Load reads the notch data from the plug-in folder; its errors reach the host as
// the exception type and text of the failing read.
#include <gtest/gtest.h>

#include <windows.h>

#include <atomic>
#include <functional>
#include <string>

#include "host_exception.h"
#include "plugin_library.h"
#include "temp_plugin_folder.h"

namespace {

HostException LoadMeridashFrom(const TempPluginFolder& folder) {
    PluginLibrary meridash;
    EXPECT_TRUE(LoadPluginLibrary(folder.CopyBuilt(L"Meridash.dll"), meridash));
    if (!meridash.Load) return {};
    const HostException error = CatchHostException([&] { meridash.Load(); });
    FreePluginLibrary(meridash);
    return error;
}

TEST(MeridashLoad, NotchDataErrorsReachTheHost) {
    const struct {
        const char* name;
        std::function<void(const TempPluginFolder&)> write;
        const char* type;
        const char* text;
    } cases[] = {
        {"no Notch folder", [](const TempPluginFolder&) {}, "length_error", "vector too long"},
        {"brake Params without JerkRegulation_Down",
         [](const TempPluginFolder& f) {
             f.CopyExampleTrain();
             f.Write(L"Notch\\BrakeParams.txt", "RequiredNotch_Up, 1, 2, 3, 4, 5, 6, 7\r\n");
         },
         "out_of_range", "invalid vector subscript"},
    };
    for (const auto& c : cases) {
        TempPluginFolder folder;
        c.write(folder);
        const HostException error = LoadMeridashFrom(folder);
        EXPECT_TRUE(error.raised) << c.name;
        EXPECT_EQ(error.type, c.type) << c.name;
        EXPECT_EQ(error.text, c.text) << c.name;
    }
}

TEST(MeridashLoad, SucceedsOnTheExampleTrainAndTheMinimalNotchFolder) {
    for (const auto write : {&TempPluginFolder::CopyExampleTrain, &TempPluginFolder::WriteMinimalNotchFolder}) {
        TempPluginFolder folder;
        (folder.*write)();
        const HostException error = LoadMeridashFrom(folder);
        EXPECT_FALSE(error.raised) << error.type << ": " << error.text;
    }
}

// A named pipe whose server never writes. If a reader reads from it after all, the guard
// disconnects the pipe after a long wait, so that a test fails instead of hanging forever.
class IdlePipe {
public:
    IdlePipe()
        : name("\\\\.\\pipe\\meridash_idle_" + std::to_string(GetCurrentProcessId())),
          server(CreateNamedPipeA(name.c_str(), PIPE_ACCESS_DUPLEX, PIPE_TYPE_BYTE, PIPE_UNLIMITED_INSTANCES, 0, 0, 0, nullptr)),
          done(CreateEventW(nullptr, TRUE, FALSE, nullptr)),
          guard(CreateThread(nullptr, 0, &IdlePipe::Guard, this, 0, nullptr)) {
        EXPECT_NE(server, INVALID_HANDLE_VALUE);
    }
    ~IdlePipe() {
        SetEvent(done);
        WaitForSingleObject(guard, INFINITE);
        CloseHandle(guard);
        CloseHandle(done);
        CloseHandle(server);
    }
    const std::string name;
    std::atomic<bool> readerWaited{false};

private:
    static DWORD WINAPI Guard(void* self) {
        auto* pipe = static_cast<IdlePipe*>(self);
        if (WaitForSingleObject(pipe->done, 30000) == WAIT_TIMEOUT) {
            pipe->readerWaited = true;
            DisconnectNamedPipe(pipe->server);
        }
        return 0;
    }
    HANDLE server;
    HANDLE done;
    HANDLE guard;
};

// A name in Notch.txt that opens a pipe is a file that cannot be opened: as a Params file it
// gives no notch count, as a curve file no points, and nothing waits on the pipe's server.
TEST(MeridashLoad, APipeNamedInNotchTxtIsAFileThatCannotBeOpened) {
    const struct {
        const char* name;
        std::string notchTxt;
        bool raised;
    } cases[] = {
        {"power Params", "[Power]\r\nParams = PIPE\r\n[Brake]\r\nParams = BrakeParams.txt\r\n", true},
        {"brake MaxCurrent",
         "[Power]\r\nParams = PowerParams.txt\r\n[Brake]\r\nParams = BrakeParams.txt\r\nMaxCurrent = PIPE\r\n", false},
    };
    for (const auto& c : cases) {
        IdlePipe pipe;
        TempPluginFolder folder;
        folder.WriteMinimalNotchFolder();
        std::string notchTxt = c.notchTxt;
        notchTxt.replace(notchTxt.find("PIPE"), 4, pipe.name);
        folder.Write(L"Notch\\Notch.txt", notchTxt);
        const HostException error = LoadMeridashFrom(folder);
        EXPECT_FALSE(pipe.readerWaited) << c.name;
        EXPECT_EQ(error.raised, c.raised) << c.name << ": " << error.text;
        if (c.raised) {
            EXPECT_EQ(error.type, "length_error") << c.name;
            EXPECT_EQ(error.text, "vector too long") << c.name;
        }
    }
}

}  // namespace
