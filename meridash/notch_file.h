// The settings file Notch\Notch.txt: sections "[Power]" and "[Brake]" whose keys name the Params
// and current-curve files, relative to the file's own folder.
#pragma once

#include <filesystem>

#include "notch_data.h"

// Sets the paths that the file names; reports nothing. A missing file changes nothing, and lines
// that match no header or key of the current section are passed over. The section and every
// path that the file does not set again carry over from an earlier parse.
void ParseNotchFile(NotchData& data, const std::filesystem::path& notchFile);
