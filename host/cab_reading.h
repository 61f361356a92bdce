// What a person in the cab would read: the display that the plug-in drew into the panel slots,
// and the sound commands it gave in a frame.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// The host's panel and sound arrays; Meridash writes panel slots up to 237 and sounds up to 229.
inline constexpr std::size_t PanelSlots = 256;
inline constexpr std::size_t SoundSlots = 256;

struct CabReading {
    std::int32_t speed = 0;          // digit slots 23, 24, 25
    std::int32_t current = 0;        // slot 26
    std::int32_t pulseMode = 0;      // slots 35, 36, 37
    std::int32_t brakeCylinder = 0;  // hundreds and tens digits, slots 122 and 123
    std::int32_t mainReservoir = 0;  // hundreds and tens digits, slots 126 and 127
    std::int32_t lineVoltage = 0;    // slot 232
};

// Digit slots hold 0 to 9, or 10 for a place that shows no digit.
CabReading ReadCabDisplay(const std::int32_t* panel);

struct SoundCommand {
    std::int32_t slot;
    std::int32_t value;
};

// The commands of one frame, by slot: every slot holding "play once", every slot that turned to
// "stop", and any other new value except "unchanged".
void CollectSoundCommands(const std::int32_t* before, const std::int32_t* after, std::size_t slots,
                          std::vector<SoundCommand>& commands);

// "play 95 107; stop 227; set 120=-3000"; empty when there is nothing.
std::string DescribeSounds(const std::vector<SoundCommand>& commands);
