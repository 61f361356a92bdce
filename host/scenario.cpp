/*
 * Turns scenario text into settings and an ordered list of steps, and a step back into text.
 * ParseScenario cuts the text into lines, SplitLine makes lower-case words of each, ParseStep
 * matches the opening words and reads the argument, and ExpectEnd refuses leftovers. They share
 * the reading position in Line, which Accept moves only on a full match, so alternatives can be
 * tried one after another. A bad line ends in Fail, whose exception means that no partial scenario
 * is returned.
 */
#include "scenario.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>

namespace {

struct Line {
    std::vector<std::string> words;  // lower case
    std::string text;                // as written, comment removed
    int number = 0;
    std::size_t at = 0;              // next word to read
};

[[noreturn]] void Fail(const Line& line, const std::string& reason) {
    throw ScenarioError("scenario line " + std::to_string(line.number) + ": " + reason + ": " + line.text);
}

// '\r' counts as blank, so lines ending in CRLF parse like those ending in LF. '\n' is absent
// because ParseScenario has already split there.
bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v'; }

// "Power 4  # start" gives the text "Power 4" and the words "power" and "4".
Line SplitLine(std::string_view raw, int number) {
    Line line;
    line.number = number;
    const std::size_t hash = raw.find('#');
    if (hash != std::string_view::npos) raw = raw.substr(0, hash);
    while (!raw.empty() && IsBlank(raw.back())) raw.remove_suffix(1);
    while (!raw.empty() && IsBlank(raw.front())) raw.remove_prefix(1);
    line.text = std::string(raw);
    std::string word;
    for (const char c : raw) {
        if (IsBlank(c)) {
            if (!word.empty()) line.words.push_back(word);
            word.clear();
        } else {
            // Lowers ASCII letters only, which leaves the bytes of other UTF-8 characters intact
            // whatever the locale.
            word.push_back(c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c);
        }
    }
    // The trimmed line has no blank after its last word, so that word is stored here.
    if (!word.empty()) line.words.push_back(word);
    return line;
}

// True and past the words when the line continues with exactly these.
bool Accept(Line& line, std::initializer_list<std::string_view> words) {
    // The subtraction cannot wrap: `at` is advanced only after a check that the words are there,
    // so it never passes the end.
    if (line.words.size() - line.at < words.size()) return false;
    std::size_t i = line.at;
    for (const std::string_view w : words) {
        if (line.words[i++] != w) return false;
    }
    line.at = i;
    return true;
}

const std::string& NextWord(Line& line, const char* what) {
    if (line.at >= line.words.size()) Fail(line, std::string("missing ") + what);
    return line.words[line.at++];
}

void ExpectEnd(const Line& line) {
    if (line.at < line.words.size()) Fail(line, "unexpected \"" + line.words[line.at] + "\"");
}

// Both bounds are inclusive. "4.5" stops at the point and "+4" yields nothing, so both are refused
// as not whole.
std::int32_t ReadInteger(Line& line, std::int32_t low, std::int32_t high) {
    const std::string& word = NextWord(line, "a whole number");
    std::int32_t value = 0;
    const auto result = std::from_chars(word.data(), word.data() + word.size(), value);
    // from_chars moves past all the digits even on overflow, so 99999999999 counts as whole and
    // gets the range message below.
    const bool whole = result.ptr == word.data() + word.size();
    if (!whole || result.ec == std::errc::invalid_argument) Fail(line, "\"" + word + "\" is not a whole number");
    if (result.ec == std::errc::result_out_of_range || value < low || value > high) {
        Fail(line, word + " is outside " + std::to_string(low) + " to " + std::to_string(high));
    }
    return value;
}

double ReadReal(Line& line) {
    const std::string& word = NextWord(line, "a number");
    double value = 0;
    const auto result = std::from_chars(word.data(), word.data() + word.size(), value);
    // from_chars also accepts "inf" and "nan", which isfinite turns away.
    if (result.ec != std::errc() || result.ptr != word.data() + word.size() || !std::isfinite(value)) {
        Fail(line, "\"" + word + "\" is not a number");
    }
    return value;
}

// A time in seconds, or in milliseconds with the unit "ms"; "s" may follow seconds. Whole
// milliseconds from 0 up to a day.
std::int32_t ReadTime(Line& line) {
    const double value = ReadReal(line);
    double ms = value * 1000.0;
    // The unit must be a word of its own: "20 ms" is read here, while "20ms" has already failed in
    // ReadReal. "1.5" and "1.5 s" both give 1500, and "1.5 ms" rounds to 2.
    if (Accept(line, {"ms"})) {
        ms = value;
    } else {
        Accept(line, {"s"});
    }
    constexpr double Day = 86400000.0;
    // Checked before the conversion, so the rounded value fits 32 bits.
    if (!(ms >= 0 && ms <= Day)) Fail(line, "a time must lie between 0 and 24 hours");
    return static_cast<std::int32_t>(std::llround(ms));
}

// Together with HugeNegative this lets ReadInteger take the full 32-bit range.
constexpr std::int32_t Huge = std::numeric_limits<std::int32_t>::max();
constexpr std::int32_t HugeNegative = std::numeric_limits<std::int32_t>::min();

// Returns false for a setting line, which the parser has applied to the scenario.
bool ParseStep(Line& line, Scenario& scenario, ScenarioStep& step) {
    // The number is not compared with the notch settings, so a step may name a notch beyond them.
    auto action = [&](StepKind kind) { step.kind = kind; step.number = ReadInteger(line, HugeNegative, Huge); };
    // The two-word settings must be tried before the plain "power" and "brake" steps, which would
    // otherwise accept "brake notches 8" and fail on "notches" as a number.
    if (Accept(line, {"brake", "notches"})) {
        scenario.brakeNotches = ReadInteger(line, 0, 1000);
        return false;
    }
    if (Accept(line, {"power", "notches"})) {
        scenario.powerNotches = ReadInteger(line, 1, 1000);
        return false;
    }
    if (Accept(line, {"frame"})) {
        scenario.frameMs = ReadTime(line);
        // Tested after rounding, so "frame 0.4 ms" is refused as well.
        if (scenario.frameMs == 0) Fail(line, "a frame lasts at least 1 ms");
        return false;
    }
    if (Accept(line, {"every"})) {
        scenario.tableEvery = ReadInteger(line, 1, Huge);
        return false;
    }
    if (Accept(line, {"limit"})) {
        scenario.timeLimitMs = ReadTime(line);
        return false;
    }
    if (Accept(line, {"power"})) {
        action(StepKind::Power);
    } else if (Accept(line, {"brake"})) {
        action(StepKind::Brake);
    } else if (Accept(line, {"reverser"})) {
        action(StepKind::Reverser);
    } else if (Accept(line, {"key", "down"})) {
        action(StepKind::KeyDown);
    } else if (Accept(line, {"key", "up"})) {
        action(StepKind::KeyUp);
    } else if (Accept(line, {"horn"})) {
        action(StepKind::Horn);
    } else if (Accept(line, {"signal"})) {
        action(StepKind::Signal);
    } else if (Accept(line, {"initialize"})) {
        action(StepKind::Initialize);
    } else if (Accept(line, {"door", "open"})) {
        step.kind = StepKind::DoorOpen;
    } else if (Accept(line, {"door", "close"})) {
        step.kind = StepKind::DoorClose;
    } else if (Accept(line, {"wait"})) {
        step.kind = StepKind::Wait;
        step.number = ReadTime(line);
    } else if (Accept(line, {"at"})) {
        step.kind = StepKind::At;
        step.number = ReadTime(line);
    } else if (Accept(line, {"until", "speed", ">="})) {
        // The comparison sign must stand between blanks; "speed>=40" is a single word and ends as
        // an unknown step.
        step.kind = StepKind::SpeedAtLeast;
        step.threshold = ReadReal(line);
    } else if (Accept(line, {"until", "speed", "<="})) {
        step.kind = StepKind::SpeedAtMost;
        step.threshold = ReadReal(line);
    } else if (Accept(line, {"until", "stopped"})) {
        step.kind = StepKind::Stopped;
    } else if (Accept(line, {"until", "location", ">="})) {
        step.kind = StepKind::LocationAtLeast;
        step.threshold = ReadReal(line);
    } else if (Accept(line, {"end"})) {
        step.kind = StepKind::End;
    } else {
        // Incomplete forms such as "key 3" or "until speed 40" end here too.
        Fail(line, "unknown step");
    }
    return true;
}

// %g keeps six significant digits, so 1234567 reads 1.23457e+06; the step itself keeps the full
// value.
std::string FormatReal(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", value);
    return text;
}

}  // namespace

Scenario ParseScenario(std::string_view text) {
    // Skips a UTF-8 byte order mark, which would otherwise stick to the first word and spoil its
    // match.
    if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
    Scenario scenario;
    int number = 0;
    // A start equal to the size still gives one last, empty line, which is skipped; the next start
    // lies past the size and ends the loop.
    for (std::size_t start = 0; start <= text.size();) {
        std::size_t newline = text.find('\n', start);
        if (newline == std::string_view::npos) newline = text.size();
        Line line = SplitLine(text.substr(start, newline - start), ++number);
        start = newline + 1;
        // Blank and comment lines are skipped only after being counted, so messages give the
        // line's place in the file.
        if (line.words.empty()) continue;
        ScenarioStep step;
        step.line = number;
        const bool isStep = ParseStep(line, scenario, step);
        // Applies to settings as well as steps, so "every 10 20" is refused.
        ExpectEnd(line);
        if (isStep) scenario.steps.push_back(step);
    }
    return scenario;
}

// Relies on the order of StepKind: driver actions come first and Initialize is the last of them. A
// new action must be placed before it.
bool IsDriverAction(StepKind kind) { return kind <= StepKind::Initialize; }

// Times come back in milliseconds whatever unit the scenario used: "wait 1.5" is described as
// "wait 1500 ms".
std::string DescribeStep(const ScenarioStep& step) {
    const std::string n = std::to_string(step.number);
    switch (step.kind) {
        case StepKind::Power: return "power " + n;
        case StepKind::Brake: return "brake " + n;
        case StepKind::Reverser: return "reverser " + n;
        case StepKind::KeyDown: return "key down " + n;
        case StepKind::KeyUp: return "key up " + n;
        case StepKind::Horn: return "horn " + n;
        case StepKind::DoorOpen: return "door open";
        case StepKind::DoorClose: return "door close";
        case StepKind::Signal: return "signal " + n;
        case StepKind::Initialize: return "initialize " + n;
        case StepKind::Wait: return "wait " + n + " ms";
        case StepKind::At: return "at " + n + " ms";
        case StepKind::SpeedAtLeast: return "until speed >= " + FormatReal(step.threshold);
        case StepKind::SpeedAtMost: return "until speed <= " + FormatReal(step.threshold);
        case StepKind::Stopped: return "until stopped";
        case StepKind::LocationAtLeast: return "until location >= " + FormatReal(step.threshold);
        case StepKind::End: return "end";
    }
    // Reached only for a value that is none of the enumerators.
    return {};
}
