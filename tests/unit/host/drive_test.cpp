/*
 * Drives a fake plug-in through written scenarios and checks which entry points are called, in
 * what order and at what simulated time. RunScenario parses the text and hands RunDrive the fake's
 * entry table, with sinks that record entries, actions and frames. The fake logs its calls and
 * returns the handles it was last given, so the simulated train answers to the scenario's own
 * steps. The fake's state is global and has to be reset by SetUp before each drive.
 */
#include "drive.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace {

// A plug-in made of plain functions, like a DLL's exports: it logs every call, passes the
// driver's handles back as Stopgauge does, and shows the speed in the cab's digit slots.
namespace fake {
std::vector<std::string> calls;
std::int32_t power = 0, brake = 0, reverser = 0;
std::int32_t version = InterfaceVersion;
// Matched as a prefix of the logged call, so "KeyDown" also catches "KeyDown 3". Empty means that
// no call throws.
std::string raiseIn;  // the entry point that throws
// Counted from 0; -1 matches no frame.
int raiseAtFrame = -1;
int frames = 0;

// Records the call before it may throw, so a failing entry point still appears in the log. The
// check for an empty raiseIn is needed because an empty prefix matches every call.
void Log(const std::string& call) {
    calls.push_back(call);
    if (call.rfind(raiseIn, 0) == 0 && !raiseIn.empty()) throw std::length_error("vector too long");
}
void Load() { Log("Load"); }
void Dispose() { Log("Dispose"); }
std::int32_t GetPluginVersion() { Log("GetPluginVersion"); return version; }
void SetVehicleSpec(VehicleSpec spec) { Log("SetVehicleSpec " + std::to_string(spec.brakeNotches)); }
void Initialize(std::int32_t n) { Log("Initialize " + std::to_string(n)); }
Handles Elapse(VehicleState state, std::int32_t* panel, std::int32_t* sound) {
    // Throws before the call is logged, so unlike the other entry points a failing frame is
    // missing from calls. The increment runs either way, so frames is already 1 during the first
    // frame.
    if (frames++ == raiseAtFrame) throw std::runtime_error("frame broke");
    calls.push_back("Elapse " + std::to_string(state.simulationTime));
    const auto shown = static_cast<std::int32_t>(state.speed);
    // Leading digits are blanked with 10: a speed of 45 gives 10, 4, 5 and a speed of 7 gives 10,
    // 10, 7.
    panel[23] = shown >= 100 ? shown / 100 % 10 : 10;
    panel[24] = shown >= 10 ? shown / 10 % 10 : 10;
    panel[25] = shown % 10;
    // A stop in the first frame and no change afterwards gives exactly one sound command in a
    // drive.
    sound[95] = frames == 1 ? SoundStop : SoundUnchanged;
    return Handles{brake, power, reverser, 0};
}
void SetPower(std::int32_t n) { power = n; Log("SetPower " + std::to_string(n)); }
void SetBrake(std::int32_t n) { brake = n; Log("SetBrake " + std::to_string(n)); }
void SetReverser(std::int32_t n) { reverser = n; Log("SetReverser " + std::to_string(n)); }
void KeyDown(std::int32_t n) { Log("KeyDown " + std::to_string(n)); }
void KeyUp(std::int32_t n) { Log("KeyUp " + std::to_string(n)); }
void HornBlow(std::int32_t n) { Log("HornBlow " + std::to_string(n)); }
void DoorOpen() { Log("DoorOpen"); }
void DoorClose() { Log("DoorClose"); }
void SetSignal(std::int32_t n) { Log("SetSignal " + std::to_string(n)); }
void SetBeaconData(BeaconData) { Log("SetBeaconData"); }
}  // namespace fake

// Filled by position, so the order here must follow the members of PluginEntries.
const PluginEntries Fake{fake::Load,     fake::Dispose,  fake::GetPluginVersion, fake::SetVehicleSpec,
                       fake::Initialize, fake::Elapse, fake::SetPower,         fake::SetBrake,
                       fake::SetReverser, fake::KeyDown, fake::KeyUp,          fake::HornBlow,
                       fake::DoorOpen, fake::DoorClose, fake::SetSignal,       fake::SetBeaconData};

// Turns an exception into an error with an empty entry point name. The names that the tests expect
// can therefore come only from RunDrive.
std::optional<PluginError> CatchAll(const char*, const std::function<void()>& call) {
    try {
        call();
    } catch (const std::exception& e) {
        return PluginError{"", "exception", e.what()};
    }
    return std::nullopt;
}

struct Drive : ::testing::Test {
    std::vector<FrameRecord> frames;
    std::vector<std::string> entries, actions;

    // The fake's globals outlive a test, so each drive starts by clearing them. Tests that run
    // several drives call this by hand, and clear the recorded frames themselves because this does
    // not.
    void SetUp() override {
        fake::calls.clear();
        fake::power = fake::brake = fake::reverser = 0;
        fake::version = InterfaceVersion;
        fake::raiseIn.clear();
        fake::raiseAtFrame = -1;
        fake::frames = 0;
    }

    DriveResult RunScenario(const std::string& text) {
        DriveSink sink;
        sink.entry = [&](std::string_view call) { entries.emplace_back(call); };
        // The time is put in front of the text, so the tests can check when a step was taken as
        // well as which.
        sink.action = [&](std::int32_t t, const ScenarioStep& a) { actions.push_back(std::to_string(t) + " " + DescribeStep(a)); };
        sink.frame = [&](const FrameRecord& f) { frames.push_back(f); };
        return RunDrive(ParseScenario(text), Fake, CatchAll, sink);
    }
};

TEST_F(Drive, CallsTheEntryPointsInTheSimulatorsOrder) {
    const DriveResult r = RunScenario(
        "brake notches 7\n"
        "reverser 1\n"
        "door close\n"
        "wait 60 ms\n"
        "key down 3\n"
        "key up 3\n"
        "at 100 ms\n"
        "horn 1\n"
        "end\n"
        "power 1\n");
    EXPECT_EQ(r.outcome, DriveOutcome::Ended);
    EXPECT_EQ(r.version, InterfaceVersion);
    // Frames at 0, 20, 40, 60, 80 and 100 ms make 6, and the clock then stands at 120. The power
    // step after `end` is not reached.
    EXPECT_EQ(r.frames, 6);
    EXPECT_EQ(r.endTimeMs, 120);
    // `wait` puts the keys 60 ms after the first actions; `at` holds once the frame at 100 ms has
    // been handed over.
    const std::vector<std::string> expected = {
        "Load",       "SetVehicleSpec 7", "GetPluginVersion", "Initialize 0", "SetReverser 1", "DoorClose",
        "Elapse 0",   "Elapse 20",        "Elapse 40",        "KeyDown 3",    "KeyUp 3",       "Elapse 60",
        "Elapse 80",  "Elapse 100",       "HornBlow 1",       "Dispose"};
    EXPECT_EQ(fake::calls, expected);
    EXPECT_EQ(entries, (std::vector<std::string>{"Load", "SetVehicleSpec: 7 brake notches", "GetPluginVersion: 0x20000",
                                                 "Initialize: 0", "Dispose"}));
    // The horn acts after the frame at 100 ms, so it carries the time of the next frame, 120,
    // though that frame does not come.
    EXPECT_EQ(actions, (std::vector<std::string>{"0 reverser 1", "0 door close", "60 key down 3", "60 key up 3",
                                                 "120 horn 1"}));
    ASSERT_EQ(frames.size(), 6u);
    // Actions belong to the frame that follows them: the reverser and the doors to frame 0, the
    // two keys to frame 3 at 60 ms. No frame follows the horn, so frame 5 has none.
    EXPECT_EQ(frames[0].actions.size(), 2u);
    EXPECT_EQ(frames[3].actions.size(), 2u);
    EXPECT_TRUE(frames[5].actions.empty());
    EXPECT_EQ(frames[0].sounds.size(), 1u);  // slot 95 turned to stop
    EXPECT_TRUE(frames[1].sounds.empty());
}

TEST_F(Drive, ReturnedHandlesDriveTheTrainAndTheCabShowsIt) {
    const DriveResult r = RunScenario(
        "reverser 1\n"
        "power 5\n"
        "until speed >= 30\n"
        "power 0\n"
        "brake 8\n"
        "until stopped\n"
        "wait 1\n"
        "until location >= 0\n");
    EXPECT_EQ(r.outcome, DriveOutcome::Ended);
    ASSERT_GT(frames.size(), 100u);
    std::size_t top = 0;
    for (std::size_t i = 1; i < frames.size(); ++i) {
        // The strict comparison keeps the first frame at the highest speed, which the checks
        // around top - 1 and top + 1 depend on.
        if (frames[i].state.speed > frames[top].state.speed) top = i;
        EXPECT_EQ(frames[i].state.simulationTime, frames[i - 1].state.simulationTime + 20);
        EXPECT_EQ(frames[i].cab.speed, static_cast<std::int32_t>(frames[i].state.speed)) << i;
    }
    // The frame that saw 30 km/h still returned full power, which moved the train on to its top
    // speed; the brake that followed brought it to exactly 0.
    EXPECT_GE(frames[top - 1].state.speed, 30.0f);
    EXPECT_LT(frames[top - 2].state.speed, 30.0f);
    EXPECT_EQ(frames[top - 1].handles.power, 5);
    EXPECT_EQ(frames[top].handles.power, 0);
    EXPECT_EQ(frames[top].handles.brake, 8);
    // A frame's state is the result of the handles returned in the frame before, so the current
    // turns negative one frame after the brake is set.
    EXPECT_GT(frames[top].state.motorCurrent, 0.0f);  // the last powered step
    EXPECT_LT(frames[top + 1].state.motorCurrent, 0.0f);
    const FrameRecord& last = frames.back();
    EXPECT_EQ(last.state.speed, 0.0f);
    EXPECT_GT(last.state.location, 50.0);
    EXPECT_GT(last.state.brakeCylinderPressure, 400.0f);
    // After the first frame at 0, one second more of frames.
    std::size_t stop = top;
    while (frames[stop].state.speed != 0.0f) ++stop;
    // One second is 50 frames of 20 ms. The last wait, for a location of at least 0, holds already
    // and adds no frame.
    EXPECT_EQ(frames.size() - 1 - stop, 50u);
}

// The plug-in sees the frame in which a wait's condition holds, and the steps after the wait act
// only after that frame: a stop ended by `end` reaches the plug-in, and an emergency brake after
// `until stopped` comes after the stop.
TEST_F(Drive, AWaitHoldsOnceThePluginHasBeenHandedItsFrame) {
    // Each condition is written twice, as scenario text and as a test on the state, so the frame
    // that ended the wait can be checked independently. `at 40` is in seconds, hence 40000 ms.
    const struct {
        const char* wait;
        bool (*holds)(const VehicleState&);
    } cases[] = {
        {"until stopped", [](const VehicleState& s) { return s.speed == 0.0f; }},
        {"until speed <= 10", [](const VehicleState& s) { return s.speed <= 10.0f; }},
        {"until location >= 350", [](const VehicleState& s) { return s.location >= 350.0; }},
        {"at 40", [](const VehicleState& s) { return s.simulationTime >= 40000; }},
    };
    for (const auto& c : cases) {
        // Every case is a drive of its own and must not see the calls or frames of the one before.
        SetUp();
        frames.clear();
        const DriveResult r = RunScenario(std::string("reverser 1\npower 5\nuntil speed >= 60\npower 0\nbrake 8\n") +
                                          c.wait + "\nbrake 9\nend\n");
        ASSERT_EQ(r.outcome, DriveOutcome::Ended) << c.wait;
        ASSERT_GE(frames.size(), 2u);
        const FrameRecord& last = frames.back();
        EXPECT_TRUE(c.holds(last.state)) << c.wait;
        // The frame before the last did not meet the condition, so the wait ended at the first
        // frame that did.
        EXPECT_FALSE(c.holds(frames[frames.size() - 2].state)) << c.wait;
        // Brake 9 follows the wait, so the frame that ended it still returned 8.
        EXPECT_EQ(last.handles.brake, 8) << c.wait;
        ASSERT_GE(fake::calls.size(), 3u);
        // The log must end with that frame, then the brake step, then Dispose, with no further
        // frame between them.
        EXPECT_EQ(fake::calls[fake::calls.size() - 3], "Elapse " + std::to_string(last.state.simulationTime)) << c.wait;
        EXPECT_EQ(fake::calls[fake::calls.size() - 2], "SetBrake 9") << c.wait;
        EXPECT_EQ(fake::calls.back(), "Dispose");
    }
}

TEST_F(Drive, AnErrorLeavingAnEntryPointEndsTheDriveWithNoFurtherCall) {
    // The counts follow from the call order. KeyDown is call 11: four to start up, the reverser,
    // five frames from 0 to 80 ms, then the key. For Elapse it is 7, because the third frame
    // throws without being logged: five calls and two frames.
    const struct {
        const char* raiseIn;
        int raiseAtFrame;
        const char* entryPoint;
        std::size_t callsMade;
        const char* text;
    } cases[] = {
        {"Load", -1, "Load", 1, "vector too long"},
        {"GetPluginVersion", -1, "GetPluginVersion", 3, "vector too long"},
        {"KeyDown", -1, "KeyDown", 11, "vector too long"},
        {"", 2, "Elapse", 7, "frame broke"},
    };
    for (const auto& c : cases) {
        SetUp();
        fake::raiseIn = c.raiseIn;
        fake::raiseAtFrame = c.raiseAtFrame;
        const DriveResult r = RunScenario("reverser 1\nwait 100 ms\nkey down 3\nwait 1\n");
        EXPECT_EQ(r.outcome, DriveOutcome::PluginRaised) << c.entryPoint;
        ASSERT_TRUE(r.error.has_value());
        EXPECT_EQ(r.error->entryPoint, c.entryPoint);
        EXPECT_EQ(r.error->text, c.text);
        EXPECT_EQ(fake::calls.size(), c.callsMade) << c.entryPoint;
        // After an error the plug-in gets no further call, not even Dispose.
        EXPECT_NE(fake::calls.back(), "Dispose");
    }
}

TEST_F(Drive, AnotherInterfaceVersionOrTheTimeLimitStillDisposes) {
    fake::version = 0x10000;
    DriveResult r = RunScenario("power 1\n");
    EXPECT_EQ(r.outcome, DriveOutcome::WrongVersion);
    EXPECT_EQ(r.version, 0x10000);
    // A wrong version skips Initialize and the frames but still disposes. The 8 is the notch count
    // used when the scenario names none.
    EXPECT_EQ(fake::calls, (std::vector<std::string>{"Load", "SetVehicleSpec 8", "GetPluginVersion", "Dispose"}));

    SetUp();
    frames.clear();
    // The scenario gives no power, so the speed is not reached and the limit of one second ends
    // the drive.
    r = RunScenario("limit 1\nuntil speed >= 500\n");
    EXPECT_EQ(r.outcome, DriveOutcome::TimeLimit);
    EXPECT_EQ(r.frames, 51);  // frames at 0 to 1000 ms
    EXPECT_EQ(r.endTimeMs, 1020);
    EXPECT_EQ(fake::calls.back(), "Dispose");
}

}  // namespace

namespace {

// A library without Elapse is not driven at all; of one with Elapse, only the calls made are
// reported.
TEST_F(Drive, OnlyCallsThatWereMadeAreReported) {
    // RunScenario is tied to the complete fake, so this test builds its own sink to pass other
    // entry tables.
    DriveSink sink;
    sink.entry = [&](std::string_view call) { entries.emplace_back(call); };
    sink.action = [](std::int32_t, const ScenarioStep&) {};
    sink.frame = [&](const FrameRecord& f) { frames.push_back(f); };
    PluginEntries noElapse = Fake;
    noElapse.Elapse = nullptr;
    // The first table has no entry point at all; the second lacks Elapse alone, which shows that
    // Elapse decides.
    for (const PluginEntries& calls : {PluginEntries{}, noElapse}) {
        const DriveResult r = RunDrive(ParseScenario("power 1\nwait 1\n"), calls, CatchAll, sink);
        EXPECT_EQ(r.outcome, DriveOutcome::NotAPlugin);
        EXPECT_TRUE(fake::calls.empty());
        EXPECT_TRUE(entries.empty());
        EXPECT_EQ(r.frames, 0);
    }

    // The braces set every pointer to null, so just the two entry points assigned next can be
    // called.
    PluginEntries elapseOnly{};
    elapseOnly.Elapse = fake::Elapse;
    elapseOnly.SetPower = fake::SetPower;
    const DriveResult r = RunDrive(ParseScenario("power 1\nwait 100 ms\n"), elapseOnly, CatchAll, sink);
    // Without GetPluginVersion there is no version to compare, and the drive still runs to its
    // end.
    EXPECT_EQ(r.outcome, DriveOutcome::Ended);
    EXPECT_TRUE(entries.empty());
    // The wait of 100 ms takes five frames, 0 to 80, because the next step would act at 100 before
    // that frame.
    EXPECT_EQ(fake::calls, (std::vector<std::string>{"SetPower 1", "Elapse 0", "Elapse 20", "Elapse 40", "Elapse 60",
                                                     "Elapse 80"}));
}

}  // namespace
