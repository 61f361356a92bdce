// The interface-version check that GetPluginVersion runs over the detail modules, and the text of
// its error.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "module_record.h"

// Asks each module that has GetPluginVersion, in list order; the first whose answer is not
// InterfaceVersion, or null when all pass. Modules after it are not asked.
const DetailModule* FindWrongVersion(const std::vector<DetailModule>& modules);

// The error text for the module at `path`, as the host's runtime library would narrow it: every
// character up to U+00FF as its own byte, no path at all when any is above, then
// "のバージョンが不正です。" in Shift_JIS. The text with its terminating zero fits 260 bytes: a
// longer path keeps its end, which names the module, behind "...".
std::string VersionErrorText(std::wstring_view path);
