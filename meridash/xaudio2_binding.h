// Windows only: the audio engine's platform calls on XAudio2 2.8 and Media Foundation, both bound
// at run time so that a machine without them gets a logged failure instead of a plug-in that does
// not load, plus the local clock and the start-up log file.
#pragma once

#include "audio_engine.h"

extern const AudioPlatform XAudio2Platform;
