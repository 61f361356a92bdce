// Which of the sixteen entry points a plug-in library lacks, and whether it can be driven at all.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "plugin_interface.h"

// The names of the entry points that are null, in the simulator's order of the sixteen.
std::vector<std::string> MissingEntryPoints(const PluginEntries& calls);

// Why the library cannot be driven as a plug-in: it exports none of the sixteen, or no Elapse.
std::optional<std::string> NotAPluginReason(const PluginEntries& calls);
