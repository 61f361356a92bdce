// Creates one XAudio2 engine with its mastering voice and releases them, through Meridash's own
// binding. Run alone before the tests that start Meridash's audio engine: on a freshly created
// Wine prefix, many processes creating their first mastering voice at once can crash inside
// Wine's XAudio2 (in FAudio's device lookup); after one creation alone they do not.
#include <cstdio>

#include "xaudio2_binding.h"

int main() {
    AudioEngineObject* engine = nullptr;
    const std::int32_t created = XAudio2Platform.createEngine(&engine);
    if (created < 0) {
        std::fprintf(stderr, "audio warm-up: creating the engine failed with 0x%08X\n", static_cast<unsigned>(created));
        return 1;
    }
    MasteringVoiceObject* voice = nullptr;
    const std::int32_t voiced = XAudio2Platform.createMasteringVoice(engine, &voice);
    if (voice != nullptr) XAudio2Platform.destroyVoice(voice);
    XAudio2Platform.releaseEngine(engine);
    if (voiced < 0) {
        std::fprintf(stderr, "audio warm-up: creating the mastering voice failed with 0x%08X\n",
                     static_cast<unsigned>(voiced));
        return 1;
    }
    std::puts("audio warm-up: engine and mastering voice created and released");
    return 0;
}
