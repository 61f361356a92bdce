/*
 * Feeds short scenario texts to ParseScenario and checks the settings and steps it returns, or the
 * ScenarioError it throws. One long text covers the syntax as a whole, with DescribeStep turning
 * each parsed step back into text for comparison. Two tables then cover how times become
 * milliseconds and how a line that cannot be parsed is reported. Each case parses its own text, so
 * no state passes between them.
 */
#include "scenario.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(Scenario, ParsesSettingsAndEveryStepInOrder) {
    // The text mixes CR LF with LF, starts with a byte order mark and varies case and indentation,
    // none of which may reach the parsed values: "POWER 4" comes back as "power 4".
    const Scenario s = ParseScenario(
        "\xEF\xBB\xBF# a demo drive\r\n"
        "Brake Notches 7\r\n"
        "power notches 4   # the host's own\n"
        "frame 25 ms\n"
        "every 10\n"
        "limit 120\n"
        "\n"
        "  door close\n"
        "reverser 1\n"
        "POWER 4\n"
        "until speed >= 80.5\n"
        "power -1\n"
        "brake 3\n"
        "key down 3\n"
        "wait 0.1\n"
        "key up 3\n"
        "until speed <= 40\n"
        "until stopped\n"
        "until location >= 1500\n"
        "at 90 s\n"
        "door open\n"
        "horn 1\n"
        "signal 2\n"
        "initialize 1\n"
        "end");
    EXPECT_EQ(s.brakeNotches, 7);
    EXPECT_EQ(s.powerNotches, 4);
    EXPECT_EQ(s.frameMs, 25);
    EXPECT_EQ(s.tableEvery, 10);
    EXPECT_EQ(s.timeLimitMs, 120000);
    const std::vector<std::string> expected = {
        "door close",          "reverser 1",     "power 4",       "until speed >= 80.5",
        "power -1",            "brake 3",        "key down 3",    "wait 100 ms",
        "key up 3",            "until speed <= 40", "until stopped", "until location >= 1500",
        "at 90000 ms",         "door open",      "horn 1",        "signal 2",
        "initialize 1",        "end"};
    ASSERT_EQ(s.steps.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(DescribeStep(s.steps[i]), expected[i]) << i;
    EXPECT_EQ(s.steps[0].line, 8);
    EXPECT_EQ(s.steps.back().line, 25);
    EXPECT_TRUE(IsDriverAction(StepKind::Initialize));
    EXPECT_FALSE(IsDriverAction(StepKind::Wait));
}

TEST(Scenario, TimesAreSecondsUnlessMarkedMilliseconds) {
    // Times end up as whole milliseconds, so 0.0004 s, which is 0.4 ms, becomes 0. The last case,
    // 86400 s, is exactly 24 hours and still accepted; 86401 fails in the next test.
    const struct {
        const char* text;
        std::int32_t ms;
    } cases[] = {{"wait 2", 2000}, {"wait 2 s", 2000}, {"wait 250 ms", 250}, {"wait 1.5", 1500},
                 {"wait 0.0004", 0}, {"wait 0", 0},    {"at 86400", 86400000}};
    for (const auto& c : cases) {
        const Scenario s = ParseScenario(c.text);
        ASSERT_EQ(s.steps.size(), 1u) << c.text;
        EXPECT_EQ(s.steps[0].number, c.ms) << c.text;
    }
    EXPECT_EQ(Scenario{}.frameMs, 20);
    EXPECT_EQ(ParseScenario("").steps.size(), 0u);
}

TEST(Scenario, ABrokenLineNamesItsNumberAndReason) {
    const struct {
        const char* text;
        const char* message;
    } cases[] = {
        {"powr 4", "scenario line 1: unknown step: powr 4"},
        {"\n\npower", "scenario line 3: missing a whole number: power"},
        {"power x", "scenario line 1: \"x\" is not a whole number: power x"},
        {"power 4x", "scenario line 1: \"4x\" is not a whole number: power 4x"},
        {"power 99999999999", "scenario line 1: 99999999999 is outside"},
        {"power 4 5", "scenario line 1: unexpected \"5\": power 4 5"},
        {"door", "scenario line 1: unknown step: door"},
        {"door close now", "scenario line 1: unexpected \"now\""},
        {"wait -1", "scenario line 1: a time must lie between 0 and 24 hours"},
        {"wait 86401", "scenario line 1: a time must lie between 0 and 24 hours"},
        {"wait nan", "scenario line 1: \"nan\" is not a number"},
        {"frame 0", "scenario line 1: a frame lasts at least 1 ms"},
        {"brake notches -1", "scenario line 1: -1 is outside 0 to 1000"},
        {"power notches 0", "scenario line 1: 0 is outside 1 to 1000"},
        {"every 0", "scenario line 1: 0 is outside"},
        {"until speed > 5", "scenario line 1: unknown step"},
        {"until speed >= fast", "scenario line 1: \"fast\" is not a number"},
        {"until speed >= inf", "scenario line 1: \"inf\" is not a number"},
    };
    for (const auto& c : cases) {
        try {
            ParseScenario(c.text);
            ADD_FAILURE() << c.text;
        } catch (const ScenarioError& e) {
            // rfind with position 0 matches only at the very start, so an entry may leave out the
            // tail of the message, as "99999999999 is outside" does without its range.
            EXPECT_EQ(std::string(e.what()).rfind(c.message, 0), 0u) << c.text << " -> " << e.what();
        }
    }
}

}  // namespace
