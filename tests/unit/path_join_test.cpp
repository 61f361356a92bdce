/*
 * Checks on Windows how JoinPath treats network names: a name with a different root replaces the
 * folder, and a relative one is appended to it.
 */
#include <gtest/gtest.h>

#include "path_join.h"

namespace {

#ifdef _WIN32
// Network names take part in a join like drives do (drive joins: the Notch-file tests).
TEST(JoinPath, NetworkNames) {
    // A name starting with one separator keeps only the folder's root name, so the share is lost:
    // \x.txt gives \\srv\x.txt. C:x.txt stays in the folder if that is on C: too.
    const struct {
        const wchar_t* folder;
        const wchar_t* name;
        const wchar_t* joined;
    } cases[] = {
        {L"C:\\a\\", L"\\\\srv\\share\\x.txt", L"\\\\srv\\share\\x.txt"},
        {L"C:\\a\\", L"//srv/share/x.txt", L"//srv/share/x.txt"},
        {L"\\\\srv\\share\\a\\", L"x.txt", L"\\\\srv\\share\\a\\x.txt"},
        {L"\\\\srv\\share\\a\\", L"b/x.txt", L"\\\\srv\\share\\a\\b/x.txt"},
        {L"\\\\srv\\share\\a\\", L"\\x.txt", L"\\\\srv\\x.txt"},
        {L"\\\\srv\\share\\a\\", L"/x.txt", L"\\\\srv/x.txt"},
        {L"\\\\srv\\share\\a\\", L"\\\\other\\s\\x.txt", L"\\\\other\\s\\x.txt"},
        {L"\\\\srv\\share\\a\\", L"C:\\x.txt", L"C:\\x.txt"},
        {L"\\\\srv\\share\\a\\", L"C:x.txt", L"C:x.txt"},
        {L"C:\\a\\", L"\\x.txt", L"C:\\x.txt"},
        {L"C:\\a\\", L"C:x.txt", L"C:\\a\\x.txt"},
    };
    for (const auto& c : cases) EXPECT_EQ(JoinPath(c.folder, c.name).native(), c.joined) << c.folder << " " << c.name;
}
#endif

}  // namespace
