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

// One drive's calls into the plug-in and the scenario's position, from Load to Dispose.
class Drive {
public:
    Drive(const Scenario& scenario, const PluginEntries& calls, const CallGuard& guard, const DriveSink& sink,
          DriveResult& result)
        : scenario_(scenario),
          calls_(calls),
          guard_(guard),
          sink_(sink),
          result_(result),
          train_{scenario.powerNotches, scenario.brakeNotches} {}

    // Load, SetVehicleSpec, GetPluginVersion and Initialize. False when the frames must not run;
    // a plug-in of another interface version has been disposed then.
    bool Start() {
        if (!Entry("Load", calls_.Load, "Load")) return false;
        VehicleSpec spec{};
        spec.brakeNotches = scenario_.brakeNotches;
        if (!Entry("SetVehicleSpec", calls_.SetVehicleSpec,
                   "SetVehicleSpec: " + std::to_string(spec.brakeNotches) + " brake notches", spec)) {
            return false;
        }
        if (calls_.GetPluginVersion != nullptr) {
            if (!Guarded("GetPluginVersion", [&] { result_.version = calls_.GetPluginVersion(); })) return false;
            sink_.entry("GetPluginVersion: " + Hex(result_.version));
            if (result_.version != InterfaceVersion) {
                result_.outcome = DriveOutcome::WrongVersion;
                Dispose();
                return false;
            }
        }
        return Entry("Initialize", calls_.Initialize, "Initialize: 0", 0);
    }

    // Frames with the scenario's steps between them, until its end or its time limit. False when
    // an entry point raised.
    bool RunFrames() {
        for (;;) {
            FrameRecord frame;
            const Between between = ActBeforeFrame(frame);
            result_.endTimeMs = time_;
            if (between == Between::Raised) return false;
            if (between == Between::End) return true;
            if (time_ > scenario_.timeLimitMs) {
                result_.outcome = DriveOutcome::TimeLimit;
                return true;
            }
            if (!Frame(frame)) return false;
        }
    }

    void Dispose() { Entry("Dispose", calls_.Dispose, "Dispose"); }

private:
    enum class Between { NextFrame, End, Raised };

    // False once an entry point has raised: the drive stops there.
    bool Guarded(const char* name, const std::function<void()>& body) {
        std::optional<PluginError> error = guard_(name, body);
        if (!error) return true;
        error->entryPoint = name;
        result_.error = std::move(error);
        result_.outcome = DriveOutcome::PluginRaised;
        return false;
    }

    // An entry point that the plug-in lacks is passed over.
    template <class Proc, class... Args>
    bool Invoke(const char* name, Proc proc, Args... args) {
        return proc == nullptr || Guarded(name, [&] { proc(args...); });
    }

    // The same for the calls before and after the frames, reported once made.
    template <class Proc, class... Args>
    bool Entry(const char* name, Proc proc, const std::string& report, Args... args) {
        if (!Invoke(name, proc, args...)) return false;
        if (proc != nullptr) sink_.entry(report);
        return true;
    }

    // The scenario's steps up to the first that must wait for a later frame; each driver action
    // is called and recorded in the coming frame.
    Between ActBeforeFrame(FrameRecord& frame) {
        for (;; ++next_) {
            if (next_ >= scenario_.steps.size() || scenario_.steps[next_].kind == StepKind::End) return Between::End;
            const ScenarioStep& step = scenario_.steps[next_];
            if (!IsDriverAction(step.kind)) {
                if (!WaitIsOver(step, handed_, time_ - scenario_.frameMs, wait_)) return Between::NextFrame;
                wait_ = WaitState{};
                continue;
            }
            sink_.action(time_, step);
            frame.actions.push_back(step);
            if (!CallDriverAction(step)) return Between::Raised;
        }
    }

    bool CallDriverAction(const ScenarioStep& step) {
        const std::int32_t n = step.number;
        switch (step.kind) {
            case StepKind::Power: return Invoke("SetPower", calls_.SetPower, n);
            case StepKind::Brake: return Invoke("SetBrake", calls_.SetBrake, n);
            case StepKind::Reverser: return Invoke("SetReverser", calls_.SetReverser, n);
            case StepKind::KeyDown: return Invoke("KeyDown", calls_.KeyDown, n);
            case StepKind::KeyUp: return Invoke("KeyUp", calls_.KeyUp, n);
            case StepKind::Horn: return Invoke("HornBlow", calls_.HornBlow, n);
            case StepKind::DoorOpen: return Invoke("DoorOpen", calls_.DoorOpen);
            case StepKind::DoorClose: return Invoke("DoorClose", calls_.DoorClose);
            case StepKind::Signal: return Invoke("SetSignal", calls_.SetSignal, n);
            case StepKind::Initialize: return Invoke("Initialize", calls_.Initialize, n);
            default: return true;
        }
    }

    // One Elapse, reported, and the vehicle moved by its handles. False when it raised.
    bool Frame(FrameRecord& frame) {
        const VehicleState now = MakeVehicleState(body_, time_);
        soundBefore_ = sound_;
        Handles handles{};
        if (!Guarded("Elapse", [&] { handles = calls_.Elapse(now, panel_.data(), sound_.data()); })) return false;
        handed_ = now;
        frame.index = result_.frames++;
        frame.state = now;
        frame.handles = handles;
        frame.cab = ReadCabDisplay(panel_.data());
        CollectSoundCommands(soundBefore_.data(), sound_.data(), SoundSlots, frame.sounds);
        sink_.frame(frame);
        AdvanceVehicle(body_, handles, train_, scenario_.frameMs);
        time_ += scenario_.frameMs;
        return true;
    }

    const Scenario& scenario_;
    const PluginEntries& calls_;
    const CallGuard& guard_;
    const DriveSink& sink_;
    DriveResult& result_;
    const TrainSetup train_;

    VehicleBody body_;
    std::vector<std::int32_t> panel_ = std::vector<std::int32_t>(PanelSlots, 0);
    std::vector<std::int32_t> sound_ = std::vector<std::int32_t>(SoundSlots, 0);
    std::vector<std::int32_t> soundBefore_ = std::vector<std::int32_t>(SoundSlots, 0);
    std::size_t next_ = 0;  // the scenario step to act on next
    WaitState wait_;
    std::optional<VehicleState> handed_;  // the latest frame that Elapse received
    std::int32_t time_ = 0;
};

}  // namespace

DriveResult RunDrive(const Scenario& scenario, const PluginEntries& calls, const CallGuard& guard, const DriveSink& sink) {
    DriveResult result;
    if (NotAPluginReason(calls)) {
        result.outcome = DriveOutcome::NotAPlugin;
        return result;
    }
    Drive drive(scenario, calls, guard, sink, result);
    if (drive.Start() && drive.RunFrames()) drive.Dispose();
    return result;
}
