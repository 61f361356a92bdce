// End to end: the stand-in host drives the real DLLs, Meridash hosting Stopgauge, on the example
// train in a fresh plug-in folder, and we read what it printed, its CSV of every frame and the
// files the plug-ins wrote.
#include <gtest/gtest.h>
#include <windows.h>

#include <cmath>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "temp_plugin_folder.h"

namespace {

// What one run of the host left behind. The CSV cells stay text, and `column` maps a header name
// to its index in each row. An unknown name or a frame past the end throws std::out_of_range from
// At, while Number turns text that is no number into 0.
struct HostRun {
    DWORD exitCode = 0;
    std::string output;  // stdout and stderr
    std::map<std::string, std::size_t> column;
    std::vector<std::vector<std::string>> frames;

    const std::string& At(std::size_t frame, const std::string& name) const { return frames.at(frame).at(column.at(name)); }
    double Number(std::size_t frame, const std::string& name) const { return std::strtod(At(frame, name).c_str(), nullptr); }
};

// Keeps empty parts: "a,,b" gives three, a separator at the end adds an empty last part, and empty
// text gives one empty part. The callers below rely on this when they drop blank lines.
std::vector<std::string> Split(const std::string& text, char separator) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    for (std::size_t at; (at = text.find(separator, start)) != std::string::npos; start = at + 1) {
        parts.push_back(text.substr(start, at - start));
    }
    parts.push_back(text.substr(start));
    return parts;
}

// Drives the folder's Meridash.dll, or the given DLL.
HostRun RunHost(const TempPluginFolder& folder, const std::string& scenario, std::filesystem::path dll = {}) {
    if (dll.empty()) dll = folder.path / L"Meridash.dll";
    const std::filesystem::path scenarioFile = folder.Write(L"drive.scenario", scenario);
    const std::filesystem::path csvFile = folder.path / L"frames.csv";
    const std::filesystem::path outputFile = folder.path / L"output.txt";
    // Each path is quoted, so a space in a folder name does not split it into two arguments.
    std::wstring command = L"\"" + BuiltFile(L"standin_host.exe").wstring() + L"\" \"" + dll.wstring() +
                           L"\" \"" + scenarioFile.wstring() +
                           L"\" --csv \"" + csvFile.wstring() + L"\"";

    HostRun run;
    // The TRUE makes the output handle inheritable. Together with the TRUE passed to
    // CreateProcessW it lets the host write to this file.
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    HANDLE output = CreateFileW(outputFile.c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inherit, CREATE_ALWAYS, 0, nullptr);
    EXPECT_NE(output, INVALID_HANDLE_VALUE);
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    // One handle serves both streams, so they share a file position and neither overwrites the
    // other.
    startup.hStdOutput = startup.hStdError = output;
    PROCESS_INFORMATION process{};
    // CreateProcessW may modify its command line, so it gets the string's own writable buffer.
    const BOOL started = CreateProcessW(nullptr, command.data(), nullptr, nullptr, TRUE, 0, nullptr,
                                        folder.path.c_str(), &startup, &process);
    EXPECT_TRUE(started) << GetLastError();
    if (started) {
        // A host still running after two minutes fails the expectation but does not end the
        // function; the exit code read next is then 259 (STILL_ACTIVE), which matches none of the
        // statuses the tests expect.
        EXPECT_EQ(WaitForSingleObject(process.hProcess, 120000), WAIT_OBJECT_0);
        GetExitCodeProcess(process.hProcess, &run.exitCode);
        CloseHandle(process.hThread);
        CloseHandle(process.hProcess);
    }
    // Closed before the file is read, since a reader that does not share writing would be refused
    // while this handle is open.
    CloseHandle(output);
    run.output = folder.Read(L"output.txt");

    std::vector<std::string> lines = Split(folder.Read(L"frames.csv"), '\n');
    // The newline after the last row leaves an empty part, which is no frame. Empty text also
    // comes down to no lines here, and the run is returned without columns or frames.
    if (!lines.empty() && lines.back().empty()) lines.pop_back();
    if (lines.empty()) return run;
    const std::vector<std::string> names = Split(lines[0], ',');
    for (std::size_t i = 0; i < names.size(); ++i) run.column[names[i]] = i;
    for (std::size_t i = 1; i < lines.size(); ++i) run.frames.push_back(Split(lines[i], ','));
    return run;
}

// The example train with Meridash hosting Stopgauge, as the README's demo sets it up, and a
// straight brake pattern: 4 m of stopping distance per km/h.
void SetUpTrain(const TempPluginFolder& folder) {
    folder.CopyExampleTrain();
    // The tests count the points in this file, so it must start out absent. Removing a file that
    // does not exist is no error.
    std::filesystem::remove(folder.path / L"AtsKvErrPattern.csv");
    folder.CopyBuilt(L"Meridash.dll");
    folder.CopyBuilt(L"Stopgauge.dll");
    folder.Write(L"detailmodulesx64.txt", "Stopgauge.dll");
    // Written after CopyExampleTrain so that this pattern is the one in force. With it a stop from
    // 60 km/h should take 240 m.
    folder.Write(L"AtsKvPattern.csv", "speed,distance\r\n0,0\r\n100,400\r\n");
}

// The data rows of Stopgauge's error file: start speed and error.
std::vector<std::pair<float, double>> ErrorPoints(const TempPluginFolder& folder) {
    std::vector<std::pair<float, double>> points;
    // Starts at 1 to skip the header line.
    std::vector<std::string> lines = Split(folder.Read(L"AtsKvErrPattern.csv"), '\n');
    for (std::size_t i = 1; i < lines.size(); ++i) {
        // The split is at \n only, so a blank line ending in \r\n arrives as a lone \r. In data
        // rows strtod stops at that \r by itself.
        if (lines[i].empty() || lines[i] == "\r") continue;
        const std::vector<std::string> fields = Split(lines[i], ',');
        points.emplace_back(std::strtof(fields.at(0).c_str(), nullptr), std::strtod(fields.at(1).c_str(), nullptr));
    }
    return points;
}

// Accelerates to 60 km/h, coasts for a second, presses key 3 briefly and waits for the stop. No
// step applies the brake, so braking in the frames comes from the plug-ins.
// StopSeenByUntilStoppedIsRecordedWhateverFollows cuts this text at "wait 0.5", so that step has
// to stay, directly after "until stopped".
const char* const MeasuredStop =
    "brake notches 7\n"
    "power notches 4\n"
    "door close\n"
    "reverser 1\n"
    "power 4\n"
    "until speed >= 60\n"
    "power 0\n"
    "wait 1\n"
    "key down 3\n"
    "wait 0.1\n"
    "key up 3\n"
    "until stopped\n"
    "wait 0.5\n"
    "end\n";

TEST(StandinHost, MeasuredStopIsRecordedThroughMeridashsChainAndAccumulates) {
    TempPluginFolder folder;
    SetUpTrain(folder);
    const HostRun run = RunHost(folder, MeasuredStop);
    ASSERT_EQ(run.exitCode, 0u) << run.output;
    EXPECT_NE(run.output.find("Drive ended"), std::string::npos) << run.output;

    std::size_t press = 0;
    while (press < run.frames.size() && run.At(press, "actions") != "key down 3") ++press;
    ASSERT_LT(press, run.frames.size());
    // The frame before the press is read below, so the press must not be frame 0.
    ASSERT_GT(press, 0u);
    // Stopgauge starts from the last frame before the key press and, through Meridash, holds the
    // highest service notch until the train stands, though the driver's brake stays released.
    const float startSpeed = std::strtof(run.At(press - 1, "speed").c_str(), nullptr);
    const double startLocation = run.Number(press - 1, "location");
    EXPECT_GT(startSpeed, 55.0f);
    // Shows that the brake was off until the key press, so that the notch 7 checked next is the
    // answer to it.
    EXPECT_EQ(run.Number(press - 1, "brake"), 0);
    // Runs from the press to the first frame at speed 0, and checks the notch in each frame on the
    // way.
    std::size_t stop = press;
    for (; stop < run.frames.size() && run.Number(stop, "speed") != 0; ++stop) {
        EXPECT_EQ(run.Number(stop, "brake"), 7) << "frame " << stop;
    }
    ASSERT_LT(stop + 1, run.frames.size());
    // The brake is still held in the frame that first shows speed 0 and is released in the next,
    // which is why a frame after the stop is required above.
    EXPECT_EQ(run.Number(stop, "brake"), 7);
    EXPECT_EQ(run.Number(stop + 1, "brake"), 0);

    // Distance run minus the pattern's distance: from 60 km/h, stopping after 250 m gives 250 -
    // 240 = 10, so an overrun is positive and a short stop negative.
    const double expectedError = run.Number(stop, "location") - startLocation - 4.0 * startSpeed;
    std::vector<std::pair<float, double>> points = ErrorPoints(folder);
    ASSERT_EQ(points.size(), 1u) << folder.Read(L"AtsKvErrPattern.csv");
    // Compared exactly: both sides are parsed to float, so the text in both files must carry
    // enough digits to restore the same value.
    EXPECT_EQ(points[0].first, startSpeed);
    EXPECT_NEAR(points[0].second, expectedError, 1e-9);

    // A second drive of the same train adds its own point to the first.
    const HostRun again = RunHost(folder, MeasuredStop);
    // SetUpTrain is not called again, since it would delete the first point. The same scenario is
    // expected to repeat the same stop, so the values computed from the first run serve for the
    // second point too, and a speed already present must not replace its earlier point.
    ASSERT_EQ(again.exitCode, 0u) << again.output;
    points = ErrorPoints(folder);
    ASSERT_EQ(points.size(), 2u) << folder.Read(L"AtsKvErrPattern.csv");
    EXPECT_EQ(points[1].first, startSpeed);
    EXPECT_NEAR(points[1].second, expectedError, 1e-9);
}

TEST(StandinHost, ShownSpeedFollowsTheVehicle) {
    TempPluginFolder folder;
    SetUpTrain(folder);
    const HostRun run = RunHost(folder,
                                "brake notches 7\n"
                                "power notches 4\n"
                                "door close\n"
                                "reverser 1\n"
                                "power 4\n"
                                "until speed >= 60\n"
                                "power 0\n"
                                "brake 4\n"
                                "until stopped\n"
                                "wait 1\n");
    ASSERT_EQ(run.exitCode, 0u) << run.output;
    // Makes sure that the loop below has far more frames to check than its window holds.
    ASSERT_GT(run.frames.size(), 1000u);
    // The display shows the truncated speed of a frame shortly before, with a jitter below
    // 0.14 km/h, refreshed four times a second.
    constexpr std::size_t Window = 20;
    int highest = 0;
    // Begins at the first frame with 20 others before it. The window ends just before frame i, so
    // the shown speed is judged against earlier frames only.
    for (std::size_t i = Window; i < run.frames.size(); ++i) {
        double low = 1e9, high = -1e9;
        for (std::size_t j = i - Window; j < i; ++j) {
            low = std::min(low, std::fabs(run.Number(j, "speed")));
            high = std::max(high, std::fabs(run.Number(j, "speed")));
        }
        const double shown = run.Number(i, "shown_speed");
        // Speeds between 41.3 and 42.9 allow 41 to 43: the floor of 41.3 is 41, and 42.9 + 0.14 =
        // 43.04 has the floor 43.
        if (shown < std::floor(low) || shown > std::floor(high + 0.14)) {
            ADD_FAILURE() << "frame " << i << " shows " << shown << " km/h after speeds of " << low << " to " << high;
            // One report is enough; a display that has gone wrong would otherwise fail in frame
            // after frame.
            break;
        }
        highest = std::max(highest, static_cast<int>(shown));
    }
    // The train reached 60 km/h, and truncation with a slight lag may cost the display 1 km/h.
    EXPECT_GE(highest, 59);
    // The scenario waits a second after the stop, long enough for several refreshes to bring the
    // display to 0.
    EXPECT_EQ(run.Number(run.frames.size() - 1, "shown_speed"), 0);
}

// What leaves an entry point ends the drive with the entry point, the error's class and text, as
// the simulator would report it, and exit status 1.
TEST(StandinHost, AnErrorThatLeavesAnEntryPointIsReportedAndEndsTheDrive) {
    // Each case damages a freshly set up train in one way and names text that the host must print.
    // The lambdas capture nothing, which lets them convert to plain function pointers.
    const struct {
        const char* what;
        void (*breakTrain)(const TempPluginFolder&);
        const char* report;
    } cases[] = {
        {"a Notch folder whose power Params file has no RequiredNotch_Up line",
         [](const TempPluginFolder& folder) {
             // The whole folder is replaced, so no other notch file plays a part. The brake file
             // below keeps its RequiredNotch_Up line, which leaves the power file as the one at
             // fault.
             std::filesystem::remove_all(folder.path / L"Notch");
             folder.Write(L"Notch\\Notch.txt",
                          "[Power]\r\nParams = PowerParams.txt\r\n[Brake]\r\nParams = BrakeParams.txt\r\n");
             folder.Write(L"Notch\\PowerParams.txt", "JerkRegulation_Down,50\r\n");
             folder.Write(L"Notch\\BrakeParams.txt", "RequiredNotch_Up,1,2\r\nJerkRegulation_Down,50\r\n");
         },
         "Load of Meridash.dll raised an exception at 0.00 s after 0 frames:\nlength_error: vector too long\n"},
        // The module's path holds Japanese characters, so the Shift_JIS text is the suffix alone.
        {"a detail module of another interface version",
         [](const TempPluginFolder& folder) {
             folder.CopyBuilt(L"recording_module_bad_version.dll");
             // Replaces the list that SetUpTrain wrote, so this module stands in Stopgauge's
             // place.
             folder.Write(L"detailmodulesx64.txt", "recording_module_bad_version.dll");
         },
         "GetPluginVersion of Meridash.dll raised an exception at 0.00 s after 0 frames:\n"
         "runtime_error: \xE3\x81\xAE\xE3\x83\x90\xE3\x83\xBC\xE3\x82\xB8\xE3\x83\xA7\xE3\x83\xB3\xE3\x81\x8C"
         "\xE4\xB8\x8D\xE6\xAD\xA3\xE3\x81\xA7\xE3\x81\x99\xE3\x80\x82\n"},  // のバージョンが不正です。
        {"a detail module raising a structured exception of its own",
         [](const TempPluginFolder& folder) {
             folder.CopyBuilt(L"recording_module_raises.dll");
             folder.Write(L"detailmodulesx64.txt", "recording_module_raises.dll");
         },
         "Elapse of Meridash.dll raised structured exception 0xE0D7A11E\n"},
    };
    for (const auto& c : cases) {
        TempPluginFolder folder;
        SetUpTrain(folder);
        // Must follow SetUpTrain, which would otherwise write its own module list over the damaged
        // one.
        c.breakTrain(folder);
        const HostRun run = RunHost(folder, MeasuredStop);
        EXPECT_EQ(run.exitCode, 1u) << c.what << "\n" << run.output;
        EXPECT_NE(run.output.find(c.report), std::string::npos) << c.what << "\n" << run.output;
        // After the error the host must not go on to call Dispose.
        EXPECT_EQ(run.output.find("> Dispose"), std::string::npos) << c.what;
    }
}

// The frame in which the train comes to a stand reaches the plug-ins before the steps after
// `until stopped`: ended there, or followed by the emergency brake, the stop is still recorded.
TEST(StandinHost, StopSeenByUntilStoppedIsRecordedWhateverFollows) {
    // With "end" the stop is the last thing driven, so the final frame still shows the plug-in's
    // notch 7. In the other case the driver's notch 8, one above the seven service notches, is in
    // force at the end.
    const struct {
        const char* after;
        double lastBrake;
    } cases[] = {
        {"end\n", 7},
        {"brake 8\nwait 1\n", 8},
    };
    for (const auto& c : cases) {
        TempPluginFolder folder;
        SetUpTrain(folder);
        // Keeps everything up to and including "until stopped", so that the case's own steps
        // follow the stop directly.
        const std::string scenario = std::string(MeasuredStop).substr(0, std::string(MeasuredStop).find("wait 0.5"));
        const HostRun run = RunHost(folder, scenario + c.after);
        ASSERT_EQ(run.exitCode, 0u) << c.after << run.output;
        ASSERT_FALSE(run.frames.empty());
        // The key press is found first and the stop is searched from there; otherwise a speed of 0
        // before departure would be taken for the stop. If either is missing, the index ends at
        // the frame count and the assertion fails.
        std::size_t stop = 0;
        while (stop < run.frames.size() && run.At(stop, "actions") != "key down 3") ++stop;
        while (stop < run.frames.size() && run.Number(stop, "speed") != 0) ++stop;
        ASSERT_LT(stop, run.frames.size()) << c.after;
        EXPECT_EQ(run.Number(stop, "brake"), 7) << c.after;
        EXPECT_EQ(run.Number(run.frames.size() - 1, "brake"), c.lastBrake) << c.after;
        EXPECT_EQ(ErrorPoints(folder).size(), 1u) << c.after << folder.Read(L"AtsKvErrPattern.csv");
    }
}

// A library that cannot be driven ends the host at once with status 2 and a message that says
// why; no call is reported, since none was made.
TEST(StandinHost, ALibraryThatIsNoPluginIsRefusedWithTheReason) {
    TempPluginFolder folder;
    folder.CopyBuilt(L"recording_module_no_entries.dll");
    folder.CopyBuilt(L"recording_module_no_elapse.dll");
    folder.CopyBuilt(L"noop_module_32bit.dll");
    // Plain text under a library's name: the host must report it as it does the 32-bit DLL, with
    // error 193.
    folder.Write(L"notes.dll", "not a library\r\n");
    // A directory given as the library, expected to be reported like a missing file.
    std::filesystem::create_directory(folder.path / L"train");
    wchar_t system[MAX_PATH];
    ASSERT_GT(GetSystemDirectoryW(system, MAX_PATH), 0u);
    // Messages with an error number are compared only up to the colon after it, because the
    // system's own description depends on the Windows language. kernel32.dll is a valid library
    // that loads, so its refusal rests on its exports alone.
    const struct {
        std::filesystem::path dll;
        const char* message;
    } cases[] = {
        {std::filesystem::path(system) / L"kernel32.dll",
         "kernel32.dll is not an ATS plug-in: it exports none of the sixteen entry points of an ATS plug-in\n"},
        {folder.path / L"recording_module_no_entries.dll",
         "recording_module_no_entries.dll is not an ATS plug-in: it exports none of the sixteen entry points"},
        {folder.path / L"recording_module_no_elapse.dll",
         "recording_module_no_elapse.dll is not an ATS plug-in: it exports no Elapse, the entry point of every frame\n"},
        {folder.path / L"noop_module_32bit.dll",
         "noop_module_32bit.dll: the file is not a 64-bit Windows DLL (error 193: "},
        {folder.path / L"notes.dll", "notes.dll: the file is not a 64-bit Windows DLL (error 193: "},
        {folder.path / L"missing.dll", "missing.dll: the file or a DLL it needs is missing (error 126: "},
        {folder.path / L"no folder" / L"missing.dll", "missing.dll: the file or a DLL it needs is missing (error 126: "},
        {folder.path / L"train", "train: the file or a DLL it needs is missing (error 126: "},
    };
    for (const auto& c : cases) {
        // The path is never empty here, so RunHost does not fall back to Meridash.dll, which this
        // folder does not contain.
        const HostRun run = RunHost(folder, "power 1\nwait 1\n", c.dll);
        // Status 2 sets a refused library apart from status 1, an error during the drive.
        EXPECT_EQ(run.exitCode, 2u) << c.dll << "\n" << run.output;
        EXPECT_NE(run.output.find(c.message), std::string::npos) << c.dll << "\n" << run.output;
        EXPECT_EQ(run.output.find("> "), std::string::npos) << c.dll << "\n" << run.output;
        EXPECT_EQ(run.output.find("Drive ended"), std::string::npos) << c.dll;
    }
}

}  // namespace
