// Windows only: replaces the error file's whole content without losing a session's data or
// touching any file but the target.
#pragma once

#include <filesystem>
#include <string_view>

// Writes `content` to a new hidden temporary file beside the file that `target` names, flushes
// it, gives it the old file's attributes and lets it take the name in one rename, so the name
// never goes missing: a crash at any moment leaves the old content or the new. Through a
// symbolic link, the file that the link leads to is the one replaced, beside itself, and the link
// stays. A target that another program holds open sharing write but not delete access, or in a
// folder that takes no new file, is overwritten in place instead. A read-only target or a folder
// is left alone. A target that is not there gets its name taken first by a new empty file, so
// nothing that has the name already (a symbolic link to a missing file) is replaced. False when
// nothing was written; no temporary file stays behind whatever the outcome.
bool ReplaceFileContent(const std::filesystem::path& target, std::string_view content);
