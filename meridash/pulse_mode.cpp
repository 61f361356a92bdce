/*
 * Steps the pulse mode once per frame from the sign of the motor current: positive runs the
 * powering rules, negative the braking rules, and zero resets the mode. The mode is kept between
 * frames and the rules adjust it in place, so their order and the previous mode both affect the
 * result.
 */
#include "pulse_mode.h"

#include <algorithm>

#include "clock_times.h"

namespace {

void ApplyPoweringRules(TractionState& t, const CabInputs& in) {
    const float r = t.voltageRatio;
    const std::int32_t p = in.driverPower;
    std::int32_t& f = t.pulseMode;
    const bool coastingBelowNoLoad = p == 0 && t.torqueCurrent < 0.0f;

    // Floors for a falling ratio come first, caps for a rising one after. Mode 7 drops to 3 only
    // above 0.8545279, and 3 returns to 7 only below 0.8045279 with power applied; between the two
    // the mode holds.
    if (p > 0 && r < 0.18926783f) f = std::max(f, 99);
    if (p > 0 && r < 0.4259063f) f = std::max(f, 15);
    if (p > 0 && r < 0.57656616f) f = std::max(f, 11);
    if (p > 0 && r < 0.8045279f) f = std::max(f, 7);
    if ((p > 0 && r < 0.911041f) || coastingBelowNoLoad) f = std::max(f, 3);
    if (((p > 0 && r < 0.98f) || coastingBelowNoLoad) && f < 2) f = 2;
    // Brings a mode left by braking or by zero current, 100 or more, into the powering range
    // before the caps.
    f = std::min(f, 99);
    if (r > 0.23926783f) f = std::min(f, 15);
    if (r > 0.4759063f) f = std::min(f, 11);
    if (r > 0.6265662f) f = std::min(f, 7);
    if (r > 0.8545279f) f = std::min(f, 3);
    const bool highNotch = t.latchedPowerNotch >= 3 && p > 0;
    if (r > 0.931041f && highNotch && f > 2 && t.poweringTime > 500) f = 2;
    if (r == 1.0f && highNotch && f >= 1 && t.poweringTime > 750) f = 1;
}

void ApplyBrakingRules(TractionState& t, const CabInputs& in) {
    const float r = t.voltageRatio;
    const std::int32_t b = in.output.brake;
    const bool applied = b != 0 || in.driverPower < 0;
    const bool releasedBelowNoLoad = !applied && t.torqueCurrent < 0.0f;
    const std::int32_t time = t.brakingTime;
    std::int32_t& f = t.pulseMode;

    if (applied && r > 0.40513784f) f = std::min(f, 115);
    if (applied && r > 0.5169018f) f = std::min(f, 111);
    if (applied && r > 0.65582335f) f = std::min(f, 107);
    if (applied && r > 0.92739934f) f = std::min(f, 103);
    if (applied && r > 0.9402247f && f > 102 && time > 500) f = 102;
    const float product = static_cast<float>(t.lineVoltage) * 47.86874f;
    // At a line voltage of 1500 this gives about 46.5.
    const float speedLimit = product / 1650.0f + 3.0f;
    if (applied && in.vehicle.speed > speedLimit && f > 101 && time > 750) f = 101;
    if (r == 1.0f && time > 750) f = std::max(f, 101);
    // Below a ratio of 1.0 this takes back a 101 set just above, in the same frame.
    if ((r < 1.0f || releasedBelowNoLoad || time < 750) && f < 102 && time > 500) f = 102;
    if (r < 0.9202247f || releasedBelowNoLoad || time < 500) f = std::max(f, 103);
    // These steps cascade: a run starting from mode 100 at ratio 0.5 passes through 103 and 107 to
    // 111 in one frame.
    if (r < 0.8773993f && f < 105) f = 107;
    if (r < 0.60582334f && f < 109) f = 111;
    if (r < 0.46690178f) f = std::max(f, 115);
    if (r < 0.35513783f) {
        // Mode 199 needs a mode of at least 121 from an earlier frame, so it cannot be reached in
        // the frame that sets 121.
        if (f < 121) {
            f = 121;
        } else if (t.nominalLineVoltage >= 1580.0f && t.adjustedSpeed < 5.0f && b > 5) {
            f = 199;
        }
    }
}

}  // namespace

void UpdatePulseMode(TractionState& t, const CabInputs& in) {
    const float motorCurrent = in.vehicle.motorCurrent;
    if (motorCurrent > 0.0f) {
        t.brakingTime = 0;
        // Lengthened before the rules run, so their time limits include this frame.
        t.poweringTime = LengthenRun(t.poweringTime, in.frameDelta);
        ApplyPoweringRules(t, in);
    } else if (motorCurrent < 0.0f) {
        t.poweringTime = 0;
        t.brakingTime = LengthenRun(t.brakingTime, in.frameDelta);
        ApplyBrakingRules(t, in);
    } else {
        t.pulseMode = 100;
        t.poweringTime = 0;
        t.brakingTime = 0;
    }
}
