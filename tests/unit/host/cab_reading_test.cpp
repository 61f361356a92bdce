/*
 * Checks how panel and sound slots are turned back into what a driver sees and hears. One test
 * fills panel slots and reads the display values from them. The other compares sound slots before
 * and after a frame, collects the commands and prints them as text.
 */
#include "cab_reading.h"

#include <gtest/gtest.h>

#include <vector>

#include "plugin_interface.h"

namespace {

TEST(CabDisplay, DigitSlotsReadAsTheDriverSeesThem) {
    // A 10 in a digit slot is a blank: 10, 4, 5 reads as 45, while 10, 10, 0 still shows a 0.
    const struct {
        std::int32_t hundreds, tens, units, shown;
    } speeds[] = {{10, 10, 7, 7}, {10, 4, 5, 45}, {1, 2, 0, 120}, {10, 10, 0, 0}};
    for (const auto& c : speeds) {
        std::vector<std::int32_t> panel(PanelSlots, 0);
        panel[23] = c.hundreds;
        panel[24] = c.tens;
        panel[25] = c.units;
        EXPECT_EQ(ReadCabDisplay(panel.data()).speed, c.shown) << c.shown;
    }

    // Slots not set below stay 0, so each expected value comes from the slots named here.
    std::vector<std::int32_t> panel(PanelSlots, 0);
    panel[26] = -3;                                   // current itself
    panel[35] = 0, panel[36] = 1, panel[37] = 5;      // pulse mode 15
    panel[122] = 10, panel[123] = 4;                  // cylinder 45 shows its tens only
    panel[126] = 0, panel[127] = 5;                   // reservoir 1050: no thousands digit
    panel[232] = 1500;
    const CabReading cab = ReadCabDisplay(panel.data());
    EXPECT_EQ(cab.current, -3);
    EXPECT_EQ(cab.pulseMode, 15);
    EXPECT_EQ(cab.brakeCylinder, 40);
    EXPECT_EQ(cab.mainReservoir, 50);
    EXPECT_EQ(cab.lineVoltage, 1500);
}

TEST(CabDisplay, SoundCommandsOfAFrame) {
    // Slot by slot: before the frame, after it, and whether it is a command of this frame.
    const struct {
        // Play-once counts as a command even when the value is unchanged, since it plays again; a
        // stop or another value counts on a change.
        std::int32_t before, after;
        bool reported;
    } slots[] = {
        {0, SoundStop, true},             // turned to stop
        {SoundStop, SoundStop, false},    // kept stopped
        {SoundPlayOnce, SoundPlayOnce, true},  // played again
        {SoundStop, SoundPlayOnce, true},
        {SoundPlayOnce, SoundUnchanged, false},
        {SoundUnchanged, SoundUnchanged, false},
        {0, -3000, true},                 // any other new value
        {-3000, -3000, false},
    };
    std::vector<std::int32_t> before, after;
    for (const auto& s : slots) {
        before.push_back(s.before);
        after.push_back(s.after);
    }
    std::vector<SoundCommand> commands;
    CollectSoundCommands(before.data(), after.data(), before.size(), commands);
    std::vector<std::int32_t> reported;
    for (const SoundCommand& c : commands) reported.push_back(c.slot);
    // The slot is the index in the table above, so reordering its rows changes these numbers.
    EXPECT_EQ(reported, (std::vector<std::int32_t>{0, 2, 3, 6}));
    // The text groups by kind, plays before stops before other values, so slot 0 comes after slots
    // 2 and 3.
    EXPECT_EQ(DescribeSounds(commands), "play 2 3; stop 0; set 6=-3000");
    EXPECT_EQ(DescribeSounds({}), "");
}

}  // namespace
