/*
 * Checks what happens to a whole cab at the edges of a session: starting, closing the doors and
 * receiving the vehicle's data. The start tests begin with a cab full of leftover values, so a
 * field that is not reset, or is reset too early, shows up. The random source is passed in, which
 * lets one test count the draws and another make the draw fail.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <stdexcept>
#include <utility>

#include "cab_fixture.h"
#include "cab_session.h"
#include "sound_frame.h"

namespace {

// A cab as an earlier session leaves it: switches on, timers and displays running.
CabState UsedCab() {
    // Each value differs from the one a start sets, except key 9, which is on in both.
    CabState cab;
    cab.controls.key5Switch = cab.controls.key6Switch = cab.controls.key8Switch = cab.controls.key9Switch = true;
    cab.traction.nominalLineVoltage = 1620;
    cab.traction.lineVoltage = 1550;
    cab.traction.peakCurrent = 90;
    cab.traction.timer500 = 120;
    cab.traction.timer250 = 60;
    cab.display.speedDisplay = 45;
    cab.display.maxBrakeCurrentAt30 = 12;
    return cab;
}

struct FailingDraw {
    std::uint32_t operator()() const { throw std::runtime_error("random source failed"); }
};

// The draw of 123 appears in the nominal voltage as 1400 + 123. The timers start at 505 and 255,
// already past 500 and 250, so the first frame updates the displays instead of leaving them empty.
TEST(CabSession, StartSetsEveryStartingValueFromOneDraw) {
    CabState cab = UsedCab();
    ScriptedRandom random{{123}};
    StartCabSession(cab, SmallTrain(), random);
    EXPECT_EQ(random.draws, 1u);
    EXPECT_FALSE(cab.controls.key5Switch || cab.controls.key6Switch || cab.controls.key8Switch);
    EXPECT_TRUE(cab.controls.key9Switch);
    EXPECT_EQ(cab.traction.nominalLineVoltage, 1523.0f);
    EXPECT_EQ(cab.traction.lineVoltage, 0);
    EXPECT_EQ(cab.traction.peakCurrent, 0.0f);
    EXPECT_EQ(cab.traction.timer500, 505);
    EXPECT_EQ(cab.traction.timer250, 255);
    EXPECT_EQ(cab.display.speedDisplay, 0);
    EXPECT_EQ(cab.display.maxBrakeCurrentAt30, 300.0f);
}

// The draw has to come before the first write. If the switches or the display were reset earlier,
// an exception would leave a half-started cab behind.
TEST(CabSession, FailingDrawLeavesEveryValueAsItWas) {
    CabState cab = UsedCab();
    FailingDraw draw;
    EXPECT_THROW(StartCabSession(cab, SmallTrain(), draw), std::runtime_error);
    EXPECT_TRUE(cab.controls.key5Switch && cab.controls.key6Switch && cab.controls.key8Switch);
    EXPECT_EQ(cab.traction.nominalLineVoltage, 1620.0f);
    EXPECT_EQ(cab.traction.lineVoltage, 1550);
    EXPECT_EQ(cab.traction.peakCurrent, 90.0f);
    EXPECT_EQ(cab.traction.timer500, 120);
    EXPECT_EQ(cab.display.speedDisplay, 45);
    EXPECT_EQ(cab.display.maxBrakeCurrentAt30, 12.0f);
}

TEST(CabSession, DoorCloseClearsThePeakCurrentAndSoundsTheDoors) {
    CabState cab = UsedCab();
    WriteSoundFrame(cab.controls);  // past the first frame's stops
    CloseCabDoors(cab);
    EXPECT_EQ(cab.traction.peakCurrent, 0.0f);
    EXPECT_TRUE(cab.controls.doorsClosed);
    // The returned frame is indexed by slot number, and writing it consumes the request, so it is
    // taken only once here.
    EXPECT_EQ(WriteSoundFrame(cab.controls)[95], SoundPlayOnce);
}

TEST(CabSession, VehicleSpecSetsTheEmergencyNotchWithWrap) {
    // The emergency notch is one above the brake notches. For INT32_MAX it must wrap to INT32_MIN,
    // where plain signed addition would be undefined.
    for (const auto& [brakeNotches, emergency] : {std::pair{8, 9}, {0, 1}, {INT32_MAX, INT32_MIN}}) {
        CabState cab;
        SetCabVehicleSpec(cab, brakeNotches);
        EXPECT_EQ(cab.emergencyNotch, emergency) << brakeNotches;
    }
}

}  // namespace
