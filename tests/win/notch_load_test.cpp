// Meridash's Load reads the notch data from the plug-in folder; its errors reach the host as
// the exception type and text of the failing read.
#include <gtest/gtest.h>

#include <functional>

#include "host_exception.h"
#include "plugin_folder.h"
#include "plugin_library.h"

namespace {

HostException LoadMeridashFrom(const TempPluginFolder& folder) {
    PluginLibrary meridash;
    EXPECT_TRUE(LoadPluginLibrary(folder.CopyBuilt(L"Meridash.dll"), meridash));
    if (!meridash.Load) return {};
    const HostException error = CatchHostException([&] { meridash.Load(); });
    FreePluginLibrary(meridash);
    return error;
}

TEST(MeridashLoad, NotchDataErrorsReachTheHost) {
    const struct {
        const char* name;
        std::function<void(const TempPluginFolder&)> write;
        const char* type;
        const char* text;
    } cases[] = {
        {"no Notch folder", [](const TempPluginFolder&) {}, "length_error", "vector too long"},
        {"brake Params without JerkRegulation_Down",
         [](const TempPluginFolder& f) {
             f.CopyExampleTrain();
             f.Write(L"Notch\\BrakeParams.txt", "RequiredNotch_Up, 1, 2, 3, 4, 5, 6, 7\r\n");
         },
         "out_of_range", "invalid vector subscript"},
    };
    for (const auto& c : cases) {
        TempPluginFolder folder;
        c.write(folder);
        const HostException error = LoadMeridashFrom(folder);
        EXPECT_TRUE(error.raised) << c.name;
        EXPECT_EQ(error.type, c.type) << c.name;
        EXPECT_EQ(error.text, c.text) << c.name;
    }
}

TEST(MeridashLoad, SucceedsOnTheExampleTrainAndTheMinimalNotchFolder) {
    for (const auto write : {&TempPluginFolder::CopyExampleTrain, &TempPluginFolder::WriteMinimalNotchFolder}) {
        TempPluginFolder folder;
        (folder.*write)();
        const HostException error = LoadMeridashFrom(folder);
        EXPECT_FALSE(error.raised) << error.type << ": " << error.text;
    }
}

}  // namespace
