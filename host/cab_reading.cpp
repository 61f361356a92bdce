/*
 * Turns the raw panel and sound slots of a frame into figures and text. ReadCabDisplay joins digit
 * slots into numbers, while CollectSoundCommands compares the sound slots from before and after a
 * frame and hands its list to DescribeSounds for printing. Nothing is kept between calls, so the
 * caller must copy the sound slots before each Elapse.
 */
#include "cab_reading.h"

#include "plugin_interface.h"

namespace {

constexpr std::int32_t BlankDigit = 10;

std::int32_t Place(std::int32_t digit, std::int32_t weight) { return digit == BlankDigit ? 0 : digit * weight; }

}  // namespace

CabReading ReadCabDisplay(const std::int32_t* panel) {
    CabReading cab;
    // A blank place counts as 0: slots holding 10, 8 and 5 read as 85, not 1085.
    cab.speed = Place(panel[23], 100) + Place(panel[24], 10) + Place(panel[25], 1);
    cab.current = panel[26];
    cab.pulseMode = panel[35] * 100 + panel[36] * 10 + panel[37];
    cab.brakeCylinder = Place(panel[122], 100) + Place(panel[123], 10);
    cab.mainReservoir = Place(panel[126], 100) + Place(panel[127], 10);
    cab.lineVoltage = panel[232];
    return cab;
}

void CollectSoundCommands(const std::int32_t* before, const std::int32_t* after, std::size_t slots,
                          std::vector<SoundCommand>& commands) {
    for (std::size_t i = 0; i < slots; ++i) {
        const std::int32_t value = after[i];
        // "Play once" is reported even if the slot held it before, as each frame may start the
        // sound again; a held "stop" is reported only when it first appears.
        const bool report = value == SoundPlayOnce || (value != before[i] && value != SoundUnchanged);
        if (report) commands.push_back({static_cast<std::int32_t>(i), value});
    }
}

std::string DescribeSounds(const std::vector<SoundCommand>& commands) {
    std::string text;
    // The name and separator are written at the first match, so a group without commands leaves no
    // trace in the text.
    auto group = [&](const char* name, auto matches, bool withValue) {
        bool first = true;
        for (const SoundCommand& c : commands) {
            if (!matches(c.value)) continue;
            if (first) {
                if (!text.empty()) text.append("; ");
                text.append(name);
            }
            first = false;
            text.append(" ").append(std::to_string(c.slot));
            if (withValue) text.append("=").append(std::to_string(c.value));
        }
    };
    group("play", [](std::int32_t v) { return v == SoundPlayOnce; }, false);
    group("stop", [](std::int32_t v) { return v == SoundStop; }, false);
    group("set", [](std::int32_t v) { return v != SoundPlayOnce && v != SoundStop; }, true);
    return text;
}
