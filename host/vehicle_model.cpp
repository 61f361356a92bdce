/*
 * Advances the train by one time step, carrying all state between steps in the body. Handles first
 * become traction or a gradually built brake demand, which is split between electric and air
 * braking. The air share drives the cylinder pressure, which draws on the reservoir, and the
 * resulting forces finally change speed and location. Each stage uses values computed by the one
 * before, so their order matters.
 */
#include "vehicle_model.h"

#include <algorithm>
#include <cmath>

namespace {

using namespace vehicle;

double MoveToward(double value, double target, double rise, double fall) {
    if (value < target) return std::min(target, value + rise);
    return std::max(target, value - fall);
}

// 1 above the fade range, 0 below it, linear between.
double ElectricShare(double absSpeed) {
    // Halfway down the fade, at 7.5 km/h, this gives (7.5 - 5) / 5 = 0.5.
    return std::clamp((absSpeed - ElectricFadeEnd) / (ElectricFadeStart - ElectricFadeEnd), 0.0, 1.0);
}

}  // namespace

void AdvanceVehicle(VehicleBody& body, const Handles& applied, const TrainSetup& train, std::int32_t stepMs) {
    if (stepMs <= 0) return;
    const double dt = stepMs / 1000.0;
    const std::int32_t serviceNotches = std::max(train.brakeNotches, 0);
    const std::int32_t powerNotches = std::max(train.powerNotches, 0);
    // With 8 service notches, 9 is emergency and a handle value of 12 also becomes 9.
    const std::int32_t brake = std::clamp(applied.brake, 0, serviceNotches + 1);
    const std::int32_t power = std::clamp(applied.power, 0, powerNotches);
    const int direction = (applied.reverser > 0) - (applied.reverser < 0);
    const bool emergency = brake == serviceNotches + 1;
    const double absSpeed = std::fabs(body.speed);

    double traction = 0;  // km/h/s in the reverser's direction
    double current = 0;
    if (brake == 0 && direction != 0 && power > 0) {
        // The division is sound because power above 0 implies at least one power notch.
        const double share = static_cast<double>(power) / powerNotches;
        // At 80 km/h the share is 40 / 80 = 0.5, so the top notch gives 1.5 km/h/s and 200 A.
        const double fieldShare = absSpeed > BaseSpeed ? BaseSpeed / absSpeed : 1.0;
        traction = MaxAcceleration * share * fieldShare;
        current = MaxPowerCurrent * share * fieldShare;
    }

    const double serviceShare = emergency || serviceNotches == 0 ? 0.0 : static_cast<double>(brake) / serviceNotches;
    // Power cuts the brake off at once.
    body.brakeDemand = traction > 0 ? 0.0 : MoveToward(body.brakeDemand, serviceShare, dt / BrakeBuildUp, dt / BrakeRelease);
    const double demand = body.brakeDemand;
    const double electric = demand > 0 && direction != 0 && !emergency ? ElectricShare(absSpeed) : 0.0;
    if (electric > 0) current = -MaxBrakeCurrent * demand * electric;
    // Air fills what the electric brake leaves: full demand at 7.5 km/h targets 440 * 0.5 = 220
    // kPa.
    const double pressureTarget = emergency ? EmergencyPressure : ServicePressure * demand * (1.0 - electric);

    const double before = body.brakeCylinderPressure;
    body.brakeCylinderPressure =
        MoveToward(before, pressureTarget, PressureRiseRate * dt, PressureFallRate * dt);
    // Only a pressure gain uses reservoir air; releasing the cylinders returns none.
    const double filled = std::max(0.0, body.brakeCylinderPressure - before);

    double reservoir = body.mainReservoirPressure - filled * AirUse - ReservoirLeakRate * dt;
    // The running flag persists between steps, so a compressor started below 700 kPa keeps pumping
    // through the band up to 800.
    if (reservoir < CompressorStart) body.compressorRunning = true;
    if (body.compressorRunning) reservoir += CompressorRate * dt;
    if (reservoir >= CompressorStop) {
        reservoir = std::min(reservoir, CompressorStop);
        body.compressorRunning = false;
    }
    body.mainReservoirPressure = reservoir;

    // Braking follows the actual cylinder pressure, not its target, so air braking lags the
    // handle. Full emergency pressure gives 3.5 * 500 / 440, about 3.98 km/h/s.
    const double retarding = ServiceDeceleration * demand * electric +
                             ServiceDeceleration * body.brakeCylinderPressure / ServicePressure +
                             ResistanceBase + ResistanceQuadratic * absSpeed * absSpeed;
    double speed = body.speed + direction * traction * dt;
    const double slowing = retarding * dt;
    if (speed > 0) {
        speed = std::max(0.0, speed - slowing);
    } else if (speed < 0) {
        speed = std::min(0.0, speed + slowing);
    }
    // Uses the mean of the old and new speeds, so it must precede the assignment to body.speed.
    // Dividing by 3.6 turns km/h into m/s: a steady 36 km/h covers 10 m in one second.
    body.location += (body.speed + speed) / 2.0 / 3.6 * dt;
    body.speed = speed;
    body.motorCurrent = current;
}

VehicleState MakeVehicleState(const VehicleBody& body, std::int32_t simulationTime) {
    VehicleState state{};
    state.location = body.location;
    state.speed = static_cast<float>(body.speed);
    state.simulationTime = simulationTime;
    state.brakeCylinderPressure = static_cast<float>(body.brakeCylinderPressure);
    state.mainReservoirPressure = static_cast<float>(body.mainReservoirPressure);
    state.motorCurrent = static_cast<float>(body.motorCurrent);
    return state;
}
