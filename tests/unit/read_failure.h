// Within its scope every file read fails the given number of bytes in, as a failing disk would.
#pragma once

#include <cstdint>
#include <optional>

#include "input_file.h"

struct ReadFailure {
    explicit ReadFailure(std::uint64_t offset) { SetReadFailureOffset(offset); }
    ~ReadFailure() { SetReadFailureOffset(std::nullopt); }
    ReadFailure(const ReadFailure&) = delete;
    ReadFailure& operator=(const ReadFailure&) = delete;
};
