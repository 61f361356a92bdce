/*
 * Checks the last step from the chain's handles to the output: power and reverser come from the
 * driver, the brake stays the chain's and auxCommand becomes zero. Negative power needs a released
 * brake, and the reverser needs closed doors.
 */
#include <gtest/gtest.h>

#include "output_handles.h"

namespace {

TEST(OutputHandles, DriverPowerAndDoorGatedReverserReplaceTheChains) {
    struct Case {
        std::int32_t driverPower, brake;
        bool doorsClosed;
        std::int32_t driverReverser;
        std::int32_t power, reverser;
    };
    const Case cases[] = {
        {-1, 0, true, 1, -1, 1},  // negative power passes without a brake
        {-1, 1, true, -1, 0, -1},  // and is withheld under a brake
        {3, 5, true, 1, 3, 1},
        {0, 0, true, 0, 0, 0},
        {2, 0, false, 1, 2, 0},  // doors open: no reverser
        {2, 0, false, -1, 2, 0},
    };
    for (const Case& c : cases) {
        ControlsState controls;
        controls.doorsClosed = c.doorsClosed;
        // No case expects the driver's brake 4 or the chain's 7s, so one that slips through shows
        // up.
        const DriverHandles driver{c.driverPower, 4, c.driverReverser};
        Handles output{c.brake, 7, 7, 7};
        SetOutputHandles(controls, driver, output);
        EXPECT_EQ(output.brake, c.brake);
        EXPECT_EQ(output.power, c.power) << c.driverPower << " " << c.brake;
        EXPECT_EQ(output.reverser, c.reverser) << c.doorsClosed << " " << c.driverReverser;
        EXPECT_EQ(output.auxCommand, 0);
    }
}

}  // namespace
