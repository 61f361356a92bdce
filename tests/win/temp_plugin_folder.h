// Windows test support: a fresh plug-in folder, so each test loads the DLLs as new modules with
// fresh process-wide state and its own files.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

// A file built next to the running test executable.
std::filesystem::path BuiltFile(const std::wstring& name);

struct TempPluginFolder {
    std::filesystem::path path;  // ends in a separator, name holds Japanese characters

    TempPluginFolder();
    ~TempPluginFolder();
    TempPluginFolder(const TempPluginFolder&) = delete;
    TempPluginFolder& operator=(const TempPluginFolder&) = delete;

    // Copies a built file (a DLL) into the folder; returns its new path.
    std::filesystem::path CopyBuilt(const std::wstring& name, const std::wstring& as = L"") const;
    // Writes a file below the folder, creating its parent folders.
    std::filesystem::path Write(const std::wstring& relative, std::string_view bytes) const;
    std::string Read(const std::wstring& relative) const;
    // The smallest Notch folder with which Meridash's Load succeeds: two power and two brake
    // notches, no current curves.
    void WriteMinimalNotchFolder() const;
    // Copies the example train (the repository's examples/train, built beside the tests).
    void CopyExampleTrain() const;
};
