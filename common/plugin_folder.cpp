/*
 * Cuts paths purely as text, without asking the file system: the root name is measured first and
 * bounds the search for the last separator.
 */
#include "plugin_folder.h"

namespace {

bool IsSeparator(wchar_t c) { return c == L'\\' || c == L'/'; }

}  // namespace

std::size_t RootNameLength(const std::wstring& path) {
    if (path.size() >= 2 && path[1] == L':' && ((path[0] >= L'A' && path[0] <= L'Z') || (path[0] >= L'a' && path[0] <= L'z')))
        return 2;
    // A third separator in front rules out a network name. "\\server\share" gives 8.
    if (path.size() > 2 && IsSeparator(path[0]) && IsSeparator(path[1]) && !IsSeparator(path[2])) {
        std::size_t end = 2;
        while (end < path.size() && !IsSeparator(path[end])) ++end;
        return end;
    }
    return 0;
}

std::wstring FolderOfFile(const std::wstring& file) {
    const std::size_t root = RootNameLength(file);
    std::size_t keep = root;
    // `i` is one past the character tested, so the separator itself is kept: "C:\a\b.dll" gives
    // "C:\a\".
    for (std::size_t i = file.size(); i > root; --i) {
        if (IsSeparator(file[i - 1])) {
            keep = i;
            break;
        }
    }
    return file.substr(0, keep);
}
