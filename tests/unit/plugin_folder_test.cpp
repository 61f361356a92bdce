/*
 * Checks that FolderOfFile keeps the final separator, so a file name can be appended directly, and
 * returns an empty folder for a bare file name.
 */
#include <gtest/gtest.h>

#include "plugin_folder.h"

namespace {

TEST(FolderOfFile, CutsAfterTheLastSeparatorButNeverTheRoot) {
    // C:x.dll has no separator, yet its drive is kept as C:.
    const std::pair<const wchar_t*, const wchar_t*> cases[] = {
        {L"D:\\Sim\\Plugins\\train.dll", L"D:\\Sim\\Plugins\\"},
        {L"C:/A/B/panel.dll", L"C:/A/B/"},
        {L"C:\\A/B\\x.dll", L"C:\\A/B\\"},
        {L"C:\\x.dll", L"C:\\"},
        {L"C:x.dll", L"C:"},
        {L"\\\\server\\share\\x.dll", L"\\\\server\\share\\"},
        {L"x.dll", L""},
        {L"/home/u/列車/Meridash.dll", L"/home/u/列車/"},
    };
    for (const auto& [file, folder] : cases) EXPECT_EQ(FolderOfFile(file), folder);
}

}  // namespace
