// Meridash's frame after the audio engine's restart step: the chain of detail modules, the key-9
// brake mode, the output handles, the cab model with its panel slots, the sound slots, the audio
// commit and the timers. The entry point adds only what it reads from the platform.
#pragma once

#include <cstdint>
#include <vector>

#include "audio_engine.h"
#include "cab_state.h"
#include "module_chain.h"
#include "module_record.h"
#include "notch_data.h"
#include "plugin_interface.h"
#include "random_draw.h"

Handles RunCabFrame(CabState& cab, AudioState& audio, const AudioPlatform& platform,
                    std::vector<DetailModule>& modules, ModuleChain& chain, const NotchData& data,
                    const VehicleState& state, std::int32_t* panel, std::int32_t* sound, RandomDraw draw);
