// Windows test support: the tests' own list of the 13 sound slots that Meridash.dll writes every
// frame, in the order of its steps: nine before the audio operation set, four after it.
#pragma once

#include <array>

inline constexpr std::array<int, 13> SoundWrites = {107, 108, 109, 110, 227, 228, 229, 223, 224, 95, 96, 97, 98};
