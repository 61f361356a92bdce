// How the real Stopgauge.dll gives the error file its new content on disk: the name never goes
// missing, nothing is left beside it, a symbolic link keeps the file it leads to, and a folder
// that takes no new file still gets the session's stops.
#include <gtest/gtest.h>
#include <windows.h>

#include <atomic>
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "host_exception.h"
#include "loaded_stopgauge.h"
#include "unix_command.h"

namespace {

const std::vector<std::wstring> OneTrainsFiles = {L"AtsKvErrPattern.csv", L"AtsKvPattern.csv", L"Stopgauge.dll"};

// A session of its own that records one stop at 80 km/h, 10 m past the pattern, and ends.
void SessionWithAStop(const TempPluginFolder& folder) {
    LoadedStopgauge plugin(folder);
    plugin.Start();
    plugin.MeasuredStop(80, 1000, 1310);
    EXPECT_FALSE(CatchHostException([&] { plugin.dll.Dispose(); }).raised);
}

// A reader that opens the file between two rewrites must always find it: a thread polls the name
// while three sessions each rewrite 200,000 points.
TEST(ErrorFileReplacement, TheNameIsNeverAbsentWhileTheFileIsRewritten) {
    TempPluginFolder folder;
    folder.Write(L"AtsKvPattern.csv", PatternFile);
    std::string errors = ErrorFileHeaderLine;
    constexpr int Points = 200000;
    for (int i = 0; i < Points; ++i) errors += std::to_string(i % 100) + "," + std::to_string(i) + "\r\n";
    const std::filesystem::path file = folder.Write(L"AtsKvErrPattern.csv", errors);

    std::atomic<bool> disposing{false}, done{false};
    std::atomic<long> samples{0}, absent{0};
    std::thread poller([&] {
        while (!done.load()) {
            const bool watched = disposing.load();
            const bool missing = GetFileAttributesW(file.c_str()) == INVALID_FILE_ATTRIBUTES;
            if (!watched) continue;
            ++samples;
            if (missing) ++absent;
        }
    });
    for (int rewrite = 0; rewrite < 3; ++rewrite) {
        LoadedStopgauge plugin(folder);
        plugin.Start();
        plugin.MeasuredStop(80, 1000, 1310);
        disposing = true;
        plugin.dll.Dispose();
        disposing = false;
    }
    done = true;
    poller.join();
    EXPECT_EQ(absent.load(), 0) << "absent in " << absent.load() << " of " << samples.load() << " samples";
    EXPECT_GT(samples.load(), 1000) << "too few samples while Dispose ran to prove anything: " << samples.load();
    const std::string rewritten = folder.Read(L"AtsKvErrPattern.csv");
    std::size_t lines = 0;
    for (const char c : rewritten) lines += c == '\n';
    EXPECT_EQ(lines, 1u + Points + 3u);
    EXPECT_EQ(FolderEntries(folder.path), OneTrainsFiles);
}

// Two hosts of one train folder ending their sessions at the same moment: one session's file
// wins whole, and no temporary file of either stays.
TEST(ErrorFileReplacement, TwoHostsDisposingAtOnceLeaveOneWholeFileAndNothingElse) {
    const std::string old = "h\n40,1\n";
    const std::string first = ErrorFileHeaderLine + "40,1\r\n80,10\r\n";
    const std::string second = ErrorFileHeaderLine + "40,1\r\n40,-0.25\r\n";
    TempPluginFolder folder;
    folder.Write(L"AtsKvPattern.csv", PatternFile);
    for (int round = 0; round < 10; ++round) {
        SCOPED_TRACE(round);
        folder.Write(L"AtsKvErrPattern.csv", old);
        {
            LoadedStopgauge a(folder), b(folder, L"Stopgauge_b.dll");
            a.Start();
            b.Start();
            a.MeasuredStop(80, 1000, 1310);
            b.MeasuredStop(40, 0, 79.75);
            std::atomic<bool> go{false};
            std::thread other([&] {
                while (!go.load()) {
                }
                b.dll.Dispose();
            });
            go = true;
            a.dll.Dispose();
            other.join();
        }
        const std::string file = folder.Read(L"AtsKvErrPattern.csv");
        EXPECT_TRUE(file == first || file == second) << file;
        EXPECT_EQ(FolderEntries(folder.path), (std::vector<std::wstring>{L"AtsKvErrPattern.csv", L"AtsKvPattern.csv",
                                                                      L"Stopgauge.dll", L"Stopgauge_b.dll"}));
    }
}

// An error file that is a symbolic link to a file elsewhere, which the user keeps there (shared
// by several trains, say): the link stays a link, and the file it leads to gets every stop.
TEST(ErrorFileReplacement, ASymbolicLinkStaysAndTheFileItLeadsToGetsTheStops) {
    TempPluginFolder folder, elsewhere;
    folder.Write(L"AtsKvPattern.csv", PatternFile);
    const std::filesystem::path target = elsewhere.Write(L"errors.csv", "h\n40,1\n");
    const std::filesystem::path link = folder.path / L"AtsKvErrPattern.csv";
    const std::optional<std::string> unixTarget = UnixPath(target), unixLink = UnixPath(link);
    if (!unixTarget || !unixLink) GTEST_SKIP() << "symbolic links are made through Wine; this is not Wine";
    ASSERT_EQ(RunUnixShell("ln -s " + ShellQuoted(*unixTarget) + " " + ShellQuoted(*unixLink)), 0);
    const std::string stillALink = "test -L " + ShellQuoted(*unixLink) + " && test \"$(readlink " +
                                   ShellQuoted(*unixLink) + ")\" = " + ShellQuoted(*unixTarget);

    SessionWithAStop(folder);
    EXPECT_EQ(elsewhere.Read(L"errors.csv"), ErrorFileHeaderLine + "40,1\r\n80,10\r\n");
    SessionWithAStop(folder);
    EXPECT_EQ(elsewhere.Read(L"errors.csv"), ErrorFileHeaderLine + "40,1\r\n80,10\r\n80,10\r\n");
    EXPECT_EQ(RunUnixShell(stillALink), 0);
    EXPECT_EQ(FolderEntries(folder.path), OneTrainsFiles);
    EXPECT_EQ(FolderEntries(elsewhere.path), (std::vector<std::wstring>{L"errors.csv"}));
}

// A link whose file is missing (on a drive that is not there now, say) still names the user's
// file: it is not replaced by a file of this session's stops, which would cut it off for good.
TEST(ErrorFileReplacement, ASymbolicLinkToAMissingFileIsLeftAsItIs) {
    TempPluginFolder folder, elsewhere;
    folder.Write(L"AtsKvPattern.csv", PatternFile);
    const std::optional<std::string> unixTarget = UnixPath(elsewhere.path / L"errors.csv"),
                                     unixLink = UnixPath(folder.path / L"AtsKvErrPattern.csv");
    if (!unixTarget || !unixLink) GTEST_SKIP() << "symbolic links are made through Wine; this is not Wine";
    ASSERT_EQ(RunUnixShell("ln -s " + ShellQuoted(*unixTarget) + " " + ShellQuoted(*unixLink)), 0);

    SessionWithAStop(folder);
    EXPECT_EQ(RunUnixShell("test -L " + ShellQuoted(*unixLink) + " && test \"$(readlink " + ShellQuoted(*unixLink) +
                           ")\" = " + ShellQuoted(*unixTarget)),
              0);
    // Wine lists no link whose file is missing: the folder is read from Linux.
    const std::optional<std::string> unixFolder = UnixPath(folder.path);
    ASSERT_TRUE(unixFolder);
    EXPECT_EQ(RunUnixShell("test \"$(ls -A " + ShellQuoted(*unixFolder) +
                           " | tr '\\n' ' ')\" = 'AtsKvErrPattern.csv AtsKvPattern.csv Stopgauge.dll '"),
              0);
    EXPECT_EQ(FolderEntries(elsewhere.path), std::vector<std::wstring>{});
}

// Immutable (chattr +i) while the scope lasts: no file can be made, renamed or removed in the
// folder, while the files in it can still be written.
class ImmutableFolder {
public:
    explicit ImmutableFolder(const std::filesystem::path& folder) {
        const std::optional<std::string> unixFolder = UnixPath(folder);
        if (!unixFolder) {
            refusal_ = "this is not Wine";
            return;
        }
        quoted_ = ShellQuoted(*unixFolder);
        const std::optional<int> status = RunUnixShell("chattr +i " + quoted_);
        set_ = status == 0;
        if (!set_) refusal_ = status ? "chattr +i ended with status " + std::to_string(*status) : "chattr gave no status";
    }
    ~ImmutableFolder() {
        if (set_) RunUnixShell("chattr -i " + quoted_);
    }
    ImmutableFolder(const ImmutableFolder&) = delete;
    ImmutableFolder& operator=(const ImmutableFolder&) = delete;

    // Why the folder could not be made immutable; empty when it is.
    const std::string& Refusal() const { return refusal_; }

private:
    std::string quoted_;
    std::string refusal_;
    bool set_ = false;
};

TEST(ErrorFileReplacement, AFolderThatTakesNoNewFileStillGetsTheSessionsStop) {
    TempPluginFolder folder;
    folder.Write(L"AtsKvPattern.csv", PatternFile);
    folder.Write(L"AtsKvErrPattern.csv", "h\n40,1\n");
    {
        LoadedStopgauge plugin(folder);
        plugin.Start();
        plugin.MeasuredStop(80, 1000, 1310);
        const ImmutableFolder immutable(folder.path);
        if (!immutable.Refusal().empty()) {
            GTEST_SKIP() << "an immutable folder needs chattr and the right to use it (root): " << immutable.Refusal();
        }
        const std::filesystem::path probe = folder.path / L"probe.tmp";
        const HANDLE created = CreateFileW(probe.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr);
        if (created != INVALID_HANDLE_VALUE) CloseHandle(created);
        ASSERT_EQ(created, INVALID_HANDLE_VALUE) << "the immutable folder took a new file";
        EXPECT_FALSE(CatchHostException([&] { plugin.dll.Dispose(); }).raised);
    }
    EXPECT_EQ(folder.Read(L"AtsKvErrPattern.csv"), ErrorFileHeaderLine + "40,1\r\n80,10\r\n");
    EXPECT_EQ(FolderEntries(folder.path), OneTrainsFiles);
}

}  // namespace
