/*
 * Checks that wide text turned into a filesystem path comes back unchanged, whole and as its
 * parent, with characters outside ASCII.
 */
#include <gtest/gtest.h>

#include "wide_path.h"

namespace {

TEST(WidePath, NonAsciiNamesSurviveTheRoundTrip) {
    const std::wstring text = L"\u5217\u8ECA/Notch \u00E9/x.txt";
    const std::filesystem::path path = PathFromWide(text);
    EXPECT_EQ(WideFromPath(path), text);
    EXPECT_EQ(WideFromPath(path.parent_path()), L"\u5217\u8ECA/Notch \u00E9");
    EXPECT_EQ(path.filename(), std::filesystem::path("x.txt"));
}

}  // namespace
