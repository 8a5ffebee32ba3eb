#pragma once

// The narrow interfaces through which the computation reaches the outside
// world. The window implements them on its widgets, the command line on
// stdout, and the tests on plain containers.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "model/core/shown_text.h"

namespace modal {

class ProfileFile;
class RefineAhead;

class LogSink {
public:
    virtual ~LogSink() = default;
    // Appends one finished line after the last line of the log.
    virtual void AppendLine(const std::string& line) = 0;
};

// One run of a sweep, as the sweep took it: the alfa, and for a run that
// completed its integral error e and peak control |u|, beside the limit u0
// the peaks are held to. A run that did not complete (its error passed 10, or
// dt stopped advancing t) has completed false and no e or peak to show.
struct SweepRunResult {
    float alfa = 0;
    float e = 0;
    float umax = 0;
    float u0 = 0;
    bool completed = false;
    bool operator==(const SweepRunResult&) const = default;
};

// Where a sweep puts its runs' results: the window's chart, the command
// line's table, a test's list.
class SweepResultSink {
public:
    virtual ~SweepResultSink() = default;
    // A sweep begins; the results of any earlier one are no longer its.
    virtual void SweepBegun() = 0;
    // Each run in the order taken, before its progress is reported.
    virtual void RunTaken(const SweepRunResult& run) = 0;
};

class EventPump {
public:
    virtual ~EventPump() = default;
    // Processes whatever events are pending and returns. May run other
    // commands re-entrantly, and may throw to abandon the running command.
    virtual void PumpEvents() = 0;
};

class UserNotice {
public:
    virtual ~UserNotice() = default;
    // A message the user must acknowledge (a message box in the window).
    virtual void ShowMessage(const std::string& text) = 0;
};

// What loading the settings noticed that the user should hear of. Findings
// never change a value or a log line; they are reported beside them.
enum class FindingKind {
    FileMissing, // no settings file (or something that is not a regular file)
    NotANumber, // a key is present but its value does not read as a number
    IntegerNotWhole, // an integer key given a fraction or an exponent
    UnknownSection, // a section the program does not know (likely a typo)
    UnknownKey, // a key the program does not know in a known section
    Repeated, // a section or key given twice; the first is used
    KeysAbsent, // keys the file does not give (one finding lists them all); their defaults are used
    ValueCut, // a value longer than a value may be; only its first part is read
    Meaningless, // a value that makes every result meaningless (no steps, no sweep, no error)
    OutOfRange, // a value that reads but cannot be used as it stands; the finding says what is used
};

struct SettingsFinding {
    FindingKind kind;
    std::string text; // one line in English, naming the key, the text and what was used
    ShownLine shown{}; // the same line as templates, for the window's language
};

// A finding whose text is its pieces joined.
inline SettingsFinding MakeFinding(FindingKind kind, ShownLine shown)
{
    return {kind, shown.Text(), std::move(shown)};
}

// Where a value the program uses came from.
enum class ValueOrigin { File, Override, Default };

class SettingsObserver {
public:
    virtual ~SettingsObserver() = default;
    // The file the load read; found is false when it was missing.
    virtual void SettingsFileRead(const std::string& path, bool found) = 0;
    // One of the fourteen values, as it was stored.
    virtual void ValueRead(std::string_view section, std::string_view key, ValueOrigin origin) = 0;
    virtual void Finding(const SettingsFinding& finding) = 0;
};

// A value given for one run in place of the settings file's (SECTION.KEY=VALUE).
struct SettingOverride {
    std::string section;
    std::string key;
    std::string value; // read by the same rules as the file's text
};

// Why a sweep that was neither faulted nor stopped left its loop.
enum class SweepEnding {
    RangeDone, // alfa reached alfa2
    Diverged, // a run's E passed 10
    PeakAbove1000, // a completed run's peak control passed 1000
    TimeStalled, // dt no longer advanced t in a run
    AlfaStalled, // alfastep no longer advanced alfa
};

// What a sweep that was neither faulted nor stopped found, for its report.
struct SweepFindings {
    bool improved = false; // some completed run brought e below the start value
    float eBest = 1e13f; // least e, while improved
    float alfaBest = 0; // alfa*, the alfa of eBest
    bool exceeded = false; // some completed run's peak control passed u0
    float alfaU = 0; // alfa**, the first alfa whose peak control passed u0
    float eU = 0; // e of that run
    SweepEnding ending = SweepEnding::RangeDone; // why the loop ended
    float alfaEnded = 0; // the alfa of the last run taken
    // The alfa of the run before alfa**: its peak control stayed within u0.
    bool withinBeforeU = false;
    float alfaWithin = 0;

    // alfa** as the report compares it: alfa* itself when no peak passed u0.
    float LimitAlfa() const { return exceeded ? alfaU : alfaBest; }
    // The optimum is the smaller of alfa* and alfa**, of equal ones alfa*.
    bool LimitIsOptimum() const { return alfaBest > LimitAlfa(); }
    float AlfaOpt() const { return LimitIsOptimum() ? alfaU : alfaBest; }
    float EOpt() const { return LimitIsOptimum() ? eU : eBest; }
};

class SweepProgress {
public:
    virtual ~SweepProgress() = default;
    // runsPlanned: the alfas from alfa1 below alfa2 as the sweep steps them,
    // or -1 when the step never reaches alfa2; stepsPerRun: Euler steps of a
    // completed run.
    virtual void SweepStarted(std::int64_t runsPlanned, std::int64_t stepsPerRun) = 0;
    // After each run the sweep has taken, before the events are pumped.
    virtual void RunDone(float alfa, std::int64_t runsDone) = 0;
    // When the loop has ended, before the report is written.
    virtual void SweepEnded(const SweepFindings& /*findings*/) { }
};

// Everything a command needs besides the process-wide values: where the
// settings live, how numbers are written on this system, and the sinks.
struct ModelHost {
    std::string settingsPath;
    std::string decimalSeparator = ".";
    LogSink* log = nullptr;
    SweepResultSink* results = nullptr;
    EventPump* pump = nullptr;
    UserNotice* notice = nullptr;
    SettingsObserver* settings = nullptr;
    SweepProgress* progress = nullptr;
    std::vector<SettingOverride> overrides;
    // The settings file as already read, for a caller that must see the
    // same contents in more than one load; when null, each load reads
    // settingsPath afresh.
    const ProfileFile* settingsFile = nullptr;
    int jobs = 1; // threads the sweep may use; 1 runs everything on the caller's
    // With jobs above 1, where the sweep starts the refinement of alfa**
    // (model/sweep/refine_ahead.h) as soon as it knows alfa**; none: the caller
    // refines after the sweep.
    RefineAhead* refineAhead = nullptr;
};

} // namespace modal
