// A scratch folder for reader tests, removed with its files at the end of the test.
#pragma once

#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include <gtest/gtest.h>

// Gives the running test a folder of its own, named after suite and test, and clears leftovers of
// an earlier run first. Create it only inside a test, as there is no current test info elsewhere.
// The destructor ignores removal errors so that it cannot throw, and copying is barred because two
// owners would remove one folder.
struct ScratchFolder {
    std::filesystem::path path;

    ScratchFolder() {
        const auto* test = testing::UnitTest::GetInstance()->current_test_info();
        path = std::filesystem::temp_directory_path() /
               (std::string("stopgauge_") + test->test_suite_name() + "_" + test->name());
        std::filesystem::remove_all(path);
        std::filesystem::create_directories(path);
    }
    ~ScratchFolder() {
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    std::filesystem::path Write(const std::filesystem::path& name, std::string_view bytes) const {
        const std::filesystem::path file = path / name;
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        return file;
    }
};
