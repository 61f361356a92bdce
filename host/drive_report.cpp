/*
 * Turns the records of a drive into text: a padded table that grows while the drive runs, and
 * independent CSV lines. The table's state lives in the caller's TableReport. Actions gather in
 * one pending line that goes out with the next frame, while sounds gather across skipped frames
 * until a row is printed. The latest frame is kept so that its row can still be printed when an
 * entry point is reported or the drive finishes.
 */
#include "drive_report.h"

#include <cstdio>

namespace {

// Text beyond 255 characters is cut off. The arguments go through C varargs, so each must match
// its format specifier.
std::string Format(const char* format, auto... args) {
    char text[256];
    std::snprintf(text, sizeof text, format, args...);
    return text;
}

std::string Seconds(std::int32_t timeMs) { return Format("%8.2f", timeMs / 1000.0); }

std::string TakeActions(TableReport& report) {
    std::string text;
    text.swap(report.pendingActions);
    return text;
}

// The sounds come separately from the frame because a table row also carries those of the skipped
// frames before it.
std::string Row(const FrameRecord& f, const std::vector<SoundCommand>& sounds) {
    const VehicleState& s = f.state;
    const CabReading& c = f.cab;
    return Seconds(s.simulationTime) +
           Format(" %7.1f %9.1f %6.0f %6.0f %8.0f  %3d %3d %3d  %6d %7d %5d %4d %4d %6d  ", s.speed, s.location,
                  s.brakeCylinderPressure, s.mainReservoirPressure, s.motorCurrent, f.handles.brake,
                  f.handles.power, f.handles.reverser, c.speed, c.current, c.pulseMode, c.brakeCylinder,
                  c.mainReservoir, c.lineVoltage) +
           DescribeSounds(sounds) + "\n";
}

// "; " separates the actions because a comma would start a new CSV field.
std::string JoinActions(const std::vector<ScenarioStep>& actions) {
    std::string text;
    for (const ScenarioStep& a : actions) text += (text.empty() ? "" : "; ") + DescribeStep(a);
    return text;
}

std::string TableHeader() {
    return "                vehicle (as Elapse got it)          returned handles      "
           "cab display (panel)\n"
           "  time s    km/h  location m  BC kPa MR kPa  motor A    B   P   R   "
           "speed current pulse   BC   MR line V  sounds\n";
}

}  // namespace

// Finishing first puts the row of an unprinted last frame ahead of this line. Before the first
// frame lastPrinted is still true, so no empty row appears.
std::string TableEntry(TableReport& report, std::string_view call) {
    return TableFinish(report) + "> " + std::string(call) + "\n";
}

void TableAction(TableReport& report, std::int32_t timeMs, const ScenarioStep& action) {
    if (report.pendingActions.empty()) {
        report.pendingActions = Seconds(timeMs) + "  > " + DescribeStep(action) + "\n";
    } else {
        // Inserts before the closing line feed, so "power 4" and then "brake 0" become "> power 4;
        // brake 0" under the time of the first action.
        report.pendingActions.insert(report.pendingActions.size() - 1, "; " + DescribeStep(action));
    }
}

std::string TableFrame(TableReport& report, const FrameRecord& frame) {
    std::string text = frame.index == 0 ? TableHeader() : std::string();
    text += TakeActions(report);
    report.sounds.insert(report.sounds.end(), frame.sounds.begin(), frame.sounds.end());
    report.last = frame;
    // With `every` at 50, frames 0, 50 and 100 get rows. `every` must not be 0, as it is the
    // divisor.
    report.lastPrinted = frame.index % report.every == 0;
    if (report.lastPrinted) {
        text += Row(frame, report.sounds);
        report.sounds.clear();
    }
    return text;
}

std::string TableFinish(TableReport& report) {
    std::string text;
    if (!report.lastPrinted) text += Row(report.last, report.sounds);
    // Marking the row as printed lets this run again without repeating it, as happens when a
    // Dispose entry is followed by the host's closing call.
    report.lastPrinted = true;
    report.sounds.clear();
    return text + TakeActions(report);
}

// The column order must match the arguments in CsvRow.
std::string CsvHeader() {
    return "time_ms,speed,location,brake_cylinder,main_reservoir,motor_current,brake,power,reverser,"
           "shown_speed,shown_current,pulse_mode,shown_brake_cylinder,shown_main_reservoir,line_voltage,"
           "sounds,actions\n";
}

// Nine significant digits are enough to read a float back exactly, and seventeen a double.
std::string CsvRow(const FrameRecord& f) {
    const VehicleState& s = f.state;
    const CabReading& c = f.cab;
    return Format("%d,%.9g,%.17g,%.9g,%.9g,%.9g,%d,%d,%d,%d,%d,%d,%d,%d,%d,", s.simulationTime, s.speed, s.location,
                  s.brakeCylinderPressure, s.mainReservoirPressure, s.motorCurrent, f.handles.brake, f.handles.power,
                  f.handles.reverser, c.speed, c.current, c.pulseMode, c.brakeCylinder, c.mainReservoir,
                  c.lineVoltage) +
           DescribeSounds(f.sounds) + "," + JoinActions(f.actions) + "\n";
}
