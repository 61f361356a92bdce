#include "path_join.h"

#ifdef _WIN32

#include <string>

#include "plugin_folder.h"

namespace {

bool IsSeparator(wchar_t c) { return c == L'\\' || c == L'/'; }

// A root name longer than a drive's "C:" is a network name "\\server".
bool IsNetworkRoot(std::size_t rootNameLength) { return rootNameLength > 2; }

}  // namespace

// mingw's operator/ handles drives, but takes "\\server\share\x" for a path on the folder's
// drive and drops a network folder's root name in front of "\x". Joins in which a network name
// takes part get the standard's rules here; all others are operator/.
std::filesystem::path JoinPath(const std::filesystem::path& folder, const std::filesystem::path& name) {
    const std::wstring& f = folder.native();
    const std::wstring& n = name.native();
    const std::size_t folderRoot = RootNameLength(f);
    const std::size_t nameRoot = RootNameLength(n);
    if (IsNetworkRoot(nameRoot)) {
        const bool hasRootDirectory = n.size() > nameRoot && IsSeparator(n[nameRoot]);
        if (hasRootDirectory || f.compare(0, folderRoot, n, 0, nameRoot) != 0) return name;
        return folder / std::filesystem::path(n.substr(nameRoot));
    }
    if (IsNetworkRoot(folderRoot) && nameRoot == 0 && !n.empty() && IsSeparator(n[0]))
        return std::filesystem::path(f.substr(0, folderRoot) + n);
    return folder / name;
}

#else

std::filesystem::path JoinPath(const std::filesystem::path& folder, const std::filesystem::path& name) {
    return folder / name;
}

#endif
