// The standard path join: a relative name is appended to the folder, an absolute one replaces
// it, one that begins with a single separator keeps only the folder's root name, and one with
// another drive replaces the folder.
#pragma once

#include <filesystem>

std::filesystem::path JoinPath(const std::filesystem::path& folder, const std::filesystem::path& name);
