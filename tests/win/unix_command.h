// Windows test support, under Wine only: shell commands of the Linux system beneath, for what no
// Win32 call can set up (a symbolic link, an immutable folder).
#pragma once

#include <filesystem>
#include <optional>
#include <string>

// The Linux path of a Windows one, in UTF-8; nothing outside Wine.
std::optional<std::string> UnixPath(const std::filesystem::path& path);

// `script` run by /bin/sh to its end; its exit status, or nothing outside Wine or when it gave
// none within 20 s.
std::optional<int> RunUnixShell(const std::string& script);

// `path` in single quotes for the shell.
std::string ShellQuoted(const std::string& path);
