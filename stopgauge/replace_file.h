// Windows only: replaces a file's whole content so that a crash, a full disk or a failed write
// never leaves a part of it: the file holds its old content or the new one.
#pragma once

#include <filesystem>
#include <string_view>

// Writes `content` to a temporary file beside `target`, flushes it to disk and moves it over
// `target`. A target that another program holds open (sharing delete access) is swapped with
// ReplaceFileW instead, which a plain move refuses. False on any failure; the target is then as
// it was and the temporary file is gone.
bool ReplaceFileContent(const std::filesystem::path& target, std::string_view content);
