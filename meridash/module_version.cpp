/*
 * Finds the first module that answers with a different interface version, and builds the bounded
 * one-byte-per-character error text that carries its path.
 */
#include "module_version.h"

namespace {

constexpr std::string_view WrongVersionSuffix =
    "\x82\xcc\x83\x6f\x81\x5b\x83\x57\x83\x87\x83\x93\x82\xaa\x95\x73\x90\xb3\x82\xc5\x82\xb7\x81\x42";
constexpr std::size_t TextBufferSize = 260;
// One byte is kept for the terminating zero: 260 - 1 - 24 suffix bytes leave 235 for the path.
constexpr std::size_t MaxPathBytes = TextBufferSize - 1 - WrongVersionSuffix.size();
constexpr std::string_view CutMark = "...";

}  // namespace

const DetailModule* FindWrongVersion(const std::vector<DetailModule>& modules) {
    for (const DetailModule& module : modules) {
        if (module.GetPluginVersion != nullptr && module.GetPluginVersion() != InterfaceVersion) return &module;
    }
    return nullptr;
}

std::string VersionErrorText(std::wstring_view path) {
    std::string text;
    for (const wchar_t c : path) {
        if (static_cast<std::uint32_t>(c) > 0xFF) {
            text.clear();
            break;
        }
        text.push_back(static_cast<char>(c));
    }
    if (text.size() > MaxPathBytes) {
        // A path of 300 bytes loses its first 68; the remaining 232 and the three of the mark make
        // 235.
        text.erase(0, text.size() - (MaxPathBytes - CutMark.size()));
        text.insert(0, CutMark);
    }
    text += WrongVersionSuffix;
    return text;
}
