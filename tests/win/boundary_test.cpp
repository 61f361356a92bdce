// An exception thrown inside an entry point reaches the host as structured exception 0xE0504C47
// with the class name and text, after our frames have unwound.
#include <gtest/gtest.h>
#include <windows.h>

#include "host_exception.h"
#include "temp_plugin_folder.h"

namespace {

using ThrowThroughProc = int (*)(int);

struct ProbeCase {
    int kind;
    const char* type;
    const char* textStart;
};

TEST(EntryPointBoundary, StandardExceptionsReachTheHostWithClassAndText) {
    HMODULE probe = LoadLibraryW(BuiltFile(L"boundary_probe.dll").c_str());
    ASSERT_NE(probe, nullptr);
    auto throwThrough = reinterpret_cast<ThrowThroughProc>(reinterpret_cast<void*>(GetProcAddress(probe, "ThrowThrough")));
    ASSERT_NE(throwThrough, nullptr);

    const ProbeCase cases[] = {
        {1, "length_error", "vector too long"},
        {2, "out_of_range", "invalid vector subscript"},
        {3, "invalid_argument", "invalid stof argument"},
        {4, "runtime_error", "bad locale name"},
        {5, "filesystem_error", ""},
        {6, "system_error", "open"},
        {7, "bad_alloc", ""},
        {8, "exception", ""},
    };
    for (const ProbeCase& c : cases) {
        const HostException e = CatchHostException([&] { throwThrough(c.kind); });
        EXPECT_TRUE(e.raised) << c.kind;
        EXPECT_EQ(e.code, 0xE0504C47ul);
        EXPECT_EQ(e.type, c.type) << c.kind;
        EXPECT_EQ(e.text.rfind(c.textStart, 0), 0u) << c.kind << ": " << e.text;
    }
    // After an error the DLL still works, and a normal return raises nothing.
    int result = 0;
    const HostException none = CatchHostException([&] { result = throwThrough(42); });
    EXPECT_FALSE(none.raised);
    EXPECT_EQ(result, 42);
    FreeLibrary(probe);
}

}  // namespace
