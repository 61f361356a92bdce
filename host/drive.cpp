#include "drive.h"

#include <cstdio>

#include "missing_entry_points.h"
#include "vehicle_model.h"

namespace {

struct WaitState {
    std::optional<std::int32_t> deadline;  // of the `wait` step being waited on
};

// A wait is judged on the latest frame that the plug-in has been handed, so the steps after it act
// between that frame and the next; before the first frame none holds. A `wait` counts from the
// frame handed last before it was reached (from one frame step before 0 at the start), so the
// steps after `wait <t>` come t after the steps before it.
bool WaitIsOver(const ScenarioStep& step, const std::optional<VehicleState>& handed, std::int32_t lastFrameMs,
                WaitState& wait) {
    if (step.kind == StepKind::Wait && !wait.deadline) wait.deadline = lastFrameMs + step.number;
    if (!handed) return false;
    switch (step.kind) {
        case StepKind::Wait: return handed->simulationTime >= *wait.deadline;
        case StepKind::At: return handed->simulationTime >= step.number;
        case StepKind::SpeedAtLeast: return handed->speed >= step.threshold;
        case StepKind::SpeedAtMost: return handed->speed <= step.threshold;
        case StepKind::Stopped: return handed->speed == 0.0f;
        case StepKind::LocationAtLeast: return handed->location >= step.threshold;
        default: return true;
    }
}

std::string Hex(std::int32_t value) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%X", static_cast<unsigned>(value));
    return text;
}

}  // namespace

DriveResult RunDrive(const Scenario& scenario, const PluginEntries& calls, const CallGuard& guard, const DriveSink& sink) {
    DriveResult result;
    if (NotAPluginReason(calls)) {
        result.outcome = DriveOutcome::NotAPlugin;
        return result;
    }
    // False once an entry point has raised: the drive stops there.
    auto guarded = [&](const char* name, const std::function<void()>& body) {
        std::optional<PluginError> error = guard(name, body);
        if (!error) return true;
        error->entryPoint = name;
        result.error = std::move(error);
        result.outcome = DriveOutcome::PluginRaised;
        return false;
    };
    // An entry point that the plug-in lacks is passed over.
    auto invoke = [&](const char* name, auto proc, auto... args) {
        return proc == nullptr || guarded(name, [&] { proc(args...); });
    };
    // The same for the calls before and after the frames, reported once made.
    auto entry = [&](const char* name, auto proc, const std::string& report, auto... args) {
        if (!invoke(name, proc, args...)) return false;
        if (proc != nullptr) sink.entry(report);
        return true;
    };
    auto dispose = [&] { entry("Dispose", calls.Dispose, "Dispose"); };

    if (!entry("Load", calls.Load, "Load")) return result;
    VehicleSpec spec{};
    spec.brakeNotches = scenario.brakeNotches;
    if (!entry("SetVehicleSpec", calls.SetVehicleSpec,
               "SetVehicleSpec: " + std::to_string(spec.brakeNotches) + " brake notches", spec)) {
        return result;
    }
    if (calls.GetPluginVersion != nullptr) {
        if (!guarded("GetPluginVersion", [&] { result.version = calls.GetPluginVersion(); })) return result;
        sink.entry("GetPluginVersion: " + Hex(result.version));
        if (result.version != InterfaceVersion) {
            result.outcome = DriveOutcome::WrongVersion;
            dispose();
            return result;
        }
    }
    if (!entry("Initialize", calls.Initialize, "Initialize: 0", 0)) return result;

    const TrainSetup train{scenario.powerNotches, scenario.brakeNotches};
    VehicleBody body;
    std::vector<std::int32_t> panel(PanelSlots, 0), sound(SoundSlots, 0), soundBefore(SoundSlots, 0);
    std::size_t next = 0;
    WaitState wait;
    std::optional<VehicleState> handed;  // the latest frame that Elapse received
    std::int32_t time = 0;
    for (;;) {
        FrameRecord frame;
        bool ended = false;
        for (;; ++next) {
            if (next >= scenario.steps.size() || scenario.steps[next].kind == StepKind::End) {
                ended = true;
                break;
            }
            const ScenarioStep& step = scenario.steps[next];
            if (!IsDriverAction(step.kind)) {
                if (!WaitIsOver(step, handed, time - scenario.frameMs, wait)) break;
                wait = WaitState{};
                continue;
            }
            sink.action(time, step);
            frame.actions.push_back(step);
            const std::int32_t n = step.number;
            bool ok = true;
            switch (step.kind) {
                case StepKind::Power: ok = invoke("SetPower", calls.SetPower, n); break;
                case StepKind::Brake: ok = invoke("SetBrake", calls.SetBrake, n); break;
                case StepKind::Reverser: ok = invoke("SetReverser", calls.SetReverser, n); break;
                case StepKind::KeyDown: ok = invoke("KeyDown", calls.KeyDown, n); break;
                case StepKind::KeyUp: ok = invoke("KeyUp", calls.KeyUp, n); break;
                case StepKind::Horn: ok = invoke("HornBlow", calls.HornBlow, n); break;
                case StepKind::DoorOpen: ok = invoke("DoorOpen", calls.DoorOpen); break;
                case StepKind::DoorClose: ok = invoke("DoorClose", calls.DoorClose); break;
                case StepKind::Signal: ok = invoke("SetSignal", calls.SetSignal, n); break;
                case StepKind::Initialize: ok = invoke("Initialize", calls.Initialize, n); break;
                default: break;
            }
            if (!ok) {
                result.endTimeMs = time;
                return result;
            }
        }
        result.endTimeMs = time;
        if (ended) break;
        if (time > scenario.timeLimitMs) {
            result.outcome = DriveOutcome::TimeLimit;
            break;
        }

        const VehicleState now = MakeVehicleState(body, time);
        soundBefore = sound;
        Handles handles{};
        if (!guarded("Elapse", [&] { handles = calls.Elapse(now, panel.data(), sound.data()); })) return result;
        handed = now;
        frame.index = result.frames++;
        frame.state = now;
        frame.handles = handles;
        frame.cab = ReadCabDisplay(panel.data());
        CollectSoundCommands(soundBefore.data(), sound.data(), SoundSlots, frame.sounds);
        sink.frame(frame);
        AdvanceVehicle(body, handles, train, scenario.frameMs);
        time += scenario.frameMs;
    }
    dispose();
    return result;
}
