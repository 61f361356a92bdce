/*
 * Checks two pieces of cab state: the stored power notch, which holds its highest value until the
 * input is zero or below, and the frame step, the host time minus the time last given to
 * EndFrameClock.
 */
#include <gtest/gtest.h>

#include <climits>

#include "cab_state.h"

namespace {

TEST(DriverHandles, PowerOnlyRisesUntilItReturnsToZeroOrBelow) {
    DriverHandles driver;
    const int notches[] = {0, 3, 2, 4, 1, 0, -1, -2, 1};
    const int stored[] = {0, 3, 3, 4, 4, 0, -1, -2, 1};
    for (int i = 0; i < 9; ++i) {
        SetDriverPower(driver, notches[i]);
        EXPECT_EQ(driver.power, stored[i]) << i;
    }
}

TEST(FrameClock, StepIsTheWrappedDifferenceOfHostTimes) {
    FrameClock clock;
    StartFrameClock(clock, 5000);
    EXPECT_EQ(clock.frameDelta, 5000);
    EndFrameClock(clock, 5000);
    StartFrameClock(clock, 5020);
    EXPECT_EQ(clock.frameDelta, 20);
    // INT_MAX minus INT_MIN is 2^32 - 1, which wraps to -1 in 32 bits; the opposite jump below
    // wraps to 1.
    EndFrameClock(clock, INT_MIN);
    StartFrameClock(clock, INT_MAX);
    EXPECT_EQ(clock.frameDelta, -1);
    EndFrameClock(clock, INT_MAX);
    StartFrameClock(clock, INT_MIN);
    EXPECT_EQ(clock.frameDelta, 1);
}

}  // namespace
