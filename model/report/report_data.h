#pragma once

// Everything a design report shows, gathered from the settings and an
// optional alfa with no drawing in it: the settings with where each value
// came from and the findings, the sweep with its log and points, the chosen
// alfa with its coefficients, the design check of that alfa (response,
// figures, poles, margins, the loop's frequency response) and, with
// [RealLoop], its real loop, with a sampling period its implementation, the
// alfa view, and any fault that cut a part short. A renderer lays it out; the command
// line also lists its sections as JSON.
//
// Each part is computed on values of its own: the report never touches a
// caller's TModelState. A fault in one part is recorded and the parts that
// do not depend on it are still computed, so a report is always made.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "model/band/band.h"
#include "model/band/band_study.h"
#include "model/core/host.h"
#include "model/core/state.h"
#include "model/loop/alfa_view.h"
#include "model/loop/design_check.h"
#include "model/loop/loop_check.h"
#include "model/loop/loop_margins.h"
#include "model/loop/response.h"
#include "model/real_loop/real_loop_study.h"
#include "model/report/report_implementation.h"
#include "model/report/report_sheet.h"
#include "model/sweep/refined_optimum.h"
#include "model/verdict/recommendation.h"
#include "model/verdict/requirements.h"
#include "model/verdict/verdict.h"

namespace modal {

struct ReportParameter {
    std::string section;
    std::string key;
    std::string value; // as stored, shortest text ('.' as decimal point)
    ValueOrigin origin = ValueOrigin::Default;
};

struct ReportPoint {
    float alfa = 0;
    float e = 0;
    float umax = 0;
    float u0 = 0;
};

// A part of the report that a fault cut short, and the fault's message
// (ending in a letter, as the program's fault messages do).
struct ReportFault {
    std::string part; // "settings", "sweep", "alfa", "response", "loop", "implementation", "alfa_view", "band"
    std::string message;
};

// The tolerance band study, made when [Band] sets a tolerance: the
// controller of the chosen alfa on every plant of the band, and the
// controllers of the sweep's range with their envelopes and the robust
// optimum (model/band/band_study.h).
struct ReportBand {
    TBand band;
    std::int64_t plants = 0; // the plants of the band, nominal included
    int varying = 0; // the values with a tolerance
    // At the chosen alfa; none when no alfa was chosen.
    std::optional<BandAlfa> atAlfa;
    std::optional<BandSummary> summary; // of atAlfa, when its design did not fault
    // Over the range.
    BandCurves curves;
    std::optional<SweepFindings> robust; // none when the range was not studied
    std::optional<TControllerCoeffs> robustCoeffs; // the controller of the robust optimum
    // The least worst-case e among the alfas where every plant passes the requirements.
    std::optional<float> alfaRecommended;
    std::optional<BandFailures> robustFailures; // the drawn plants' failures at the robust optimum
    // The alfa of least mean e whose probability of failing is below band.maxFailure, and that mean e.
    std::optional<float> alfaMaxFailure;
    std::optional<double> meanEMaxFailure;
    bool stalled = false; // alfastep stopped advancing alfa
    bool rangeTooLong = false; // more alfas than a report studies: the range was left out
};

struct ReportData {
    // Title block.
    std::string version;
    std::string settingsPath;
    bool settingsFound = false;
    std::string settingsSha256; // empty when the file was not read
    std::string hostName;
    std::int64_t madeAt = 0; // seconds since the epoch, UTC

    // The sign-off sheet.
    ReportSignOff signOff;
    std::string settingsAbsolutePath;
    std::string locale; // the numeric locale of the environment (NumericLocaleName)
    std::string decimalSeparator; // the one the settings were read with
    std::vector<ReportCandidate> candidates; // GatherCandidates

    // Settings.
    std::vector<ReportParameter> parameters; // the fourteen, in the order they are read
    std::vector<SettingsFinding> findings;
    TModelParams params;

    // Sweep.
    bool swept = false; // the sweep ran to its report (not cut by a fault)
    std::vector<std::string> log; // the log lines, as the window shows them
    std::vector<ReportPoint> points;
    std::optional<SweepFindings> sweepFindings;
    std::optional<RefinedLimit> refined;

    // The chosen alfa: the optimum, or the TEXT given.
    std::optional<std::string> alfaText; // as given; none for the optimum
    std::vector<std::string> alfaLog; // the lines the single-alfa command writes for TEXT
    std::optional<std::string> alfaNotice; // TEXT that is not a number: the notice shown
    bool alfaChosen = false;
    float alfa = 0;
    TControllerCoeffs coeffs;

    // Design check at that alfa; none when no alfa was chosen or its run faulted.
    std::optional<DesignCheck> design;

    // The design check's design in the real loop, when the settings give
    // [RealLoop] and its run completed (the real loop takes the run's grid).
    std::optional<RealLoopStudy> realLoop;

    // The chosen design sampled for a target, when a sampling period was given.
    std::optional<ReportImplementation> implementation;

    // Alfa view.
    std::optional<AlfaView> alfaView;

    std::optional<ReportBand> band;
    // Requirements: as the file gives them, the verdict at the chosen alfa
    // (none without a design check), and the sweep's recommendation over
    // its completed runs (none when it did not sweep).
    TRequirements requirements;
    std::optional<Verdict> verdict;
    std::optional<Recommendation> recommendation;
    std::vector<ReportFault> faults;
};

// The inputs of a report. host gives the settings file (or the file as
// already read), the decimal separator and the overrides; its progress hears
// the sweep and the band study, and its pump is called between their runs
// (and may throw to abandon the report); its other sinks are not used.
// madeAt is the time the date line shows; signOff the names the sheet
// carries; sampling, when given, adds the implementation part.
struct ReportRequest {
    ModelHost host;
    std::optional<std::string> alfaText;
    std::int64_t madeAt = 0;
    ReportSignOff signOff;
    std::optional<SampledSetup> sampling;
};

ReportData GatherReport(const ReportRequest& request);

// The report's time: SOURCE_DATE_EPOCH when it is set to a whole number of
// seconds, else now. A fixed value makes two reports of the same settings
// byte for byte the same. A value after the year 9999, which no PDF date
// can carry, is taken as the last second of 9999.
std::int64_t ReportTime();

// Why ReportTime did not take SOURCE_DATE_EPOCH as given (after 9999, or not
// a whole number of seconds), for the user; nothing when it did or was unset.
std::optional<std::string> ReportTimeNote();

// The date line's time, "YYYY-MM-DD HH:MM:SS UTC".
std::string ReportTimeText(std::int64_t secondsSinceEpoch);

// The sections a report holds and the figures (charts) in each, by stable
// English identifiers, in the order the pages show them.
struct ReportSection {
    std::string id;
    std::vector<std::string> figures;
};
std::vector<ReportSection> ReportSections(const ReportData& data);

// Where a renderer put a figure: its page (from 1) and its box in
// millimetres from the page's top left corner.
struct ReportFigurePlace {
    std::string id;
    int page = 0;
    double x = 0, y = 0, width = 0, height = 0;
};

} // namespace modal
