#include "drive.h"

#include <cstdio>

#include "vehicle_model.h"

namespace {

struct WaitState {
    std::optional<std::int32_t> deadline;  // of the `wait` step being waited on
};

bool WaitIsOver(const ScenarioStep& step, const VehicleState& now, WaitState& wait) {
    switch (step.kind) {
        case StepKind::Wait:
            if (!wait.deadline) wait.deadline = now.simulationTime + step.number;
            return now.simulationTime >= *wait.deadline;
        case StepKind::At: return now.simulationTime >= step.number;
        case StepKind::SpeedAtLeast: return now.speed >= step.threshold;
        case StepKind::SpeedAtMost: return now.speed <= step.threshold;
        case StepKind::Stopped: return now.speed == 0.0f;
        case StepKind::LocationAtLeast: return now.location >= step.threshold;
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
    // False once an entry point has raised: the drive stops there.
    auto guarded = [&](const char* name, const std::function<void()>& body) {
        std::optional<PluginError> error = guard(name, body);
        if (!error) return true;
        error->entryPoint = name;
        result.error = std::move(error);
        result.outcome = DriveOutcome::PluginRaised;
        return false;
    };
    auto invoke = [&](const char* name, auto proc, auto... args) {
        return proc == nullptr || guarded(name, [&] { proc(args...); });
    };
    auto dispose = [&] {
        if (invoke("Dispose", calls.Dispose)) sink.entry("Dispose");
    };

    if (!invoke("Load", calls.Load)) return result;
    sink.entry("Load");
    VehicleSpec spec{};
    spec.brakeNotches = scenario.brakeNotches;
    if (!invoke("SetVehicleSpec", calls.SetVehicleSpec, spec)) return result;
    sink.entry("SetVehicleSpec: " + std::to_string(spec.brakeNotches) + " brake notches");
    if (calls.GetPluginVersion != nullptr) {
        if (!guarded("GetPluginVersion", [&] { result.version = calls.GetPluginVersion(); })) return result;
        sink.entry("GetPluginVersion: " + Hex(result.version));
        if (result.version != InterfaceVersion) {
            result.outcome = DriveOutcome::WrongVersion;
            dispose();
            return result;
        }
    }
    if (!invoke("Initialize", calls.Initialize, 0)) return result;
    sink.entry("Initialize: 0");

    const TrainSetup train{scenario.powerNotches, scenario.brakeNotches};
    VehicleBody body;
    std::vector<std::int32_t> panel(PanelSlots, 0), sound(SoundSlots, 0), soundBefore(SoundSlots, 0);
    std::size_t next = 0;
    WaitState wait;
    std::int32_t time = 0;
    for (;;) {
        const VehicleState now = MakeVehicleState(body, time);
        FrameRecord frame;
        bool ended = false;
        for (;; ++next) {
            if (next >= scenario.steps.size() || scenario.steps[next].kind == StepKind::End) {
                ended = true;
                break;
            }
            const ScenarioStep& step = scenario.steps[next];
            if (!IsDriverAction(step.kind)) {
                if (!WaitIsOver(step, now, wait)) break;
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

        soundBefore = sound;
        Handles handles{};
        if (calls.Elapse != nullptr &&
            !guarded("Elapse", [&] { handles = calls.Elapse(now, panel.data(), sound.data()); })) {
            return result;
        }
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
