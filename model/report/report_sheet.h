#pragma once

// The sign-off sheet on the report's first page: who signs it, what the
// settings were read with, the candidate alfas side by side and the
// controller to implement, gathered without drawing.

#include <optional>
#include <string>
#include <vector>

#include "model/core/state.h"
#include "model/verdict/verdict.h"

namespace modal {

struct ReportData;

// Who wrote and who checked the design, and its revision; empty when not
// given (the sheet then leaves a line to sign).
struct ReportSignOff {
    std::string author;
    std::string reviewer;
    std::string revision;
};

// One candidate alfa with the figures an engineer compares them by. Figures
// a candidate lacks (a run that did not complete, a loop without a margin)
// are none.
struct ReportCandidate {
    // "optimum" (the log's aопт), "refined", "recommended" (the sweep's),
    // "band" (the band study's recommended alfa), "chosen" (the alfa of TEXT)
    std::string id;
    float alfa = 0;
    TControllerCoeffs coeffs;
    std::optional<float> e; // the run's e
    std::optional<float> umaxSimulated; // the run's peak |u|
    std::optional<double> umaxIdeal; // the ideal (double-precision) peak |u|
    std::optional<double> pm; // degrees, continuous
    std::optional<double> gmDb; // dB, continuous; none when the phase never crosses -180 degrees
    std::optional<double> damping; // of the dominant closed-loop pole
    std::optional<std::string> fault; // the run's fault, when it had one
    Verdict verdict; // against the report's requirements; fails when the run faulted
};

// The candidates of a gathered report: the original rule's optimum, the
// refined limit, the sweep's recommendation, the band's recommendation (the
// least worst-case e among the alfas at which every plant of [Band] passes)
// and the alfa of TEXT, in that order, each once it exists. Each candidate's
// figures are the nominal plant's.
std::vector<ReportCandidate> GatherCandidates(const ReportData& data);

// The figures and the verdict of one alfa for the sheet.
ReportCandidate MeasureCandidate(
    const TModelParams& params, const TRequirements& requirements, const std::string& id, float alfa);

// The candidate the sheet recommends: of those that pass every requirement,
// the one of least e (the first of equals); none when none passes.
std::optional<std::size_t> RecommendedCandidate(const std::vector<ReportCandidate>& candidates);

// The path made absolute against the working folder, as the user would
// find the file again; the path as given when it cannot be.
std::string AbsoluteSettingsPath(const std::string& path);

// The name of the numeric locale the environment selects (LC_ALL,
// LC_NUMERIC, LANG, in that order), "C" when none is set or it is not
// installed: the locale whose decimal separator the settings were read with.
std::string NumericLocaleName();

} // namespace modal
