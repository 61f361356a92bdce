// A drive for the stand-in host: settings for the run and the driver's steps in order. The text
// format is one step or setting per line, '#' starting a comment; the README describes it.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

enum class StepKind {
    // Driver actions: calls into the plug-in between two frames.
    Power,
    Brake,
    Reverser,
    KeyDown,
    KeyUp,
    Horn,
    DoorOpen,
    DoorClose,
    Signal,
    Initialize,
    // Waits: the drive goes on once the condition holds.
    Wait,         // `number` ms from the moment the step is reached
    At,           // simulation time `number` ms
    SpeedAtLeast, // speed >= `threshold`
    SpeedAtMost,  // speed <= `threshold`
    Stopped,      // speed exactly 0
    LocationAtLeast,
    End,
};

struct ScenarioStep {
    StepKind kind = StepKind::End;
    std::int32_t number = 0;  // notch, key index, argument, or time in ms
    double threshold = 0;     // speed or location of a wait
    int line = 0;             // line in the scenario text, for messages
};

struct Scenario {
    std::int32_t brakeNotches = 8;
    std::int32_t powerNotches = 5;
    std::int32_t frameMs = 20;
    std::int32_t tableEvery = 50;       // frames between two rows of the table
    std::int32_t timeLimitMs = 600000;  // a drive that has not ended by then fails
    std::vector<ScenarioStep> steps;
};

// A line that does not parse, with its number and the reason.
struct ScenarioError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Parses UTF-8 scenario text; throws ScenarioError.
Scenario ParseScenario(std::string_view text);

// The step as a scenario line would write it ("power 4", "key down 3", "until stopped").
std::string DescribeStep(const ScenarioStep& step);

bool IsDriverAction(StepKind kind);
