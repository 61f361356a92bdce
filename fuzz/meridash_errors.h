// The errors that Meridash's curve data may end Load with, each with its one text.
#pragma once

#include <stdexcept>

#include "fuzz_outcome.h"

inline const AllowedError VectorTooLong{typeid(std::length_error), "vector too long"};
inline const AllowedError InvalidSubscript{typeid(std::out_of_range), "invalid vector subscript"};
inline const AllowedError InvalidStof{typeid(std::invalid_argument), "invalid stof argument"};
inline const AllowedError StofOutOfRange{typeid(std::out_of_range), "stof argument out of range"};
