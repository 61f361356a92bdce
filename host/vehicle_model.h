// The stand-in host's train: plain, deterministic physics that turns the handles a plug-in returns
// into speed, location, brake-cylinder and main-reservoir pressures and a motor current. Units are
// the simulator's: km/h, m, kPa, A; time steps in ms.
#pragma once

#include <cstdint>

#include "plugin_interface.h"

namespace vehicle {

// Traction: full power notch gives MaxAcceleration up to BaseSpeed, then constant power
// (acceleration falling as BaseSpeed / speed). The motor current follows the tractive effort.
inline constexpr double MaxAcceleration = 3.0;       // km/h/s at the highest power notch
inline constexpr double BaseSpeed = 40.0;            // km/h, end of the constant-effort range
inline constexpr double MaxPowerCurrent = 400.0;     // A at the highest notch below BaseSpeed

// Braking: service notch b of n asks for b / n of ServiceDeceleration. The demand builds up over
// BrakeBuildUp seconds for the whole range and releases within BrakeRelease. The electric brake
// carries it while the reverser is set and the train runs above ElectricFadeStart; it fades out
// linearly down to ElectricFadeEnd, where the air brake has taken over. The emergency position is
// air only.
inline constexpr double ServiceDeceleration = 3.5;   // km/h/s at the highest service notch
inline constexpr double BrakeBuildUp = 3.0;          // s from released to the highest notch
inline constexpr double BrakeRelease = 1.0;          // s from the highest notch to released
inline constexpr double MaxBrakeCurrent = 500.0;     // A of regeneration at the highest notch
inline constexpr double ElectricFadeStart = 10.0;    // km/h
inline constexpr double ElectricFadeEnd = 5.0;       // km/h

// Air: the cylinder pressure moves toward its target at limited rates; the highest service notch
// (all air) asks for ServicePressure, which gives ServiceDeceleration.
inline constexpr double ServicePressure = 440.0;     // kPa
inline constexpr double EmergencyPressure = 500.0;   // kPa
inline constexpr double PressureRiseRate = 250.0;    // kPa/s
inline constexpr double PressureFallRate = 200.0;    // kPa/s

// Main reservoir: filling the cylinders draws AirUse kPa of reservoir pressure per kPa of
// cylinder pressure gained, a leak draws a little all the time, and the compressor starts below
// CompressorStart and stops at CompressorStop.
inline constexpr double InitialReservoirPressure = 780.0;  // kPa
inline constexpr double AirUse = 0.1;
inline constexpr double ReservoirLeakRate = 0.5;     // kPa/s
inline constexpr double CompressorRate = 10.0;       // kPa/s
inline constexpr double CompressorStart = 700.0;     // kPa
inline constexpr double CompressorStop = 800.0;      // kPa

// Running resistance as a deceleration: Base + Quadratic * speed^2.
inline constexpr double ResistanceBase = 0.03;       // km/h/s
inline constexpr double ResistanceQuadratic = 0.00002;  // km/h/s per (km/h)^2

}  // namespace vehicle

struct TrainSetup {
    std::int32_t powerNotches = 5;
    std::int32_t brakeNotches = 8;  // service notches; one more is the emergency position
};

struct VehicleBody {
    double speed = 0;     // signed: positive forward
    double location = 0;
    double brakeDemand = 0;  // share of ServiceDeceleration asked for, built up over time
    double brakeCylinderPressure = 0;
    double mainReservoirPressure = vehicle::InitialReservoirPressure;
    double motorCurrent = 0;  // > 0 powering, < 0 braking electrically
    bool compressorRunning = false;
};

// Applies the handles for one time step. Power acts only with the brake handle released and the
// reverser set, in the reverser's direction, and cuts off a brake still releasing; brakes and
// resistance slow the train down to exactly 0 and never move it backwards. Notches beyond the
// train's range count as its highest notch (a brake beyond the emergency position as emergency),
// negative ones as 0.
void AdvanceVehicle(VehicleBody& body, const Handles& applied, const TrainSetup& train, std::int32_t stepMs);

// The record a plug-in's Elapse receives for this body at the given time.
VehicleState MakeVehicleState(const VehicleBody& body, std::int32_t simulationTime);
