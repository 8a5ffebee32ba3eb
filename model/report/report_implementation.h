#pragma once

// The report's implementation part, made when a sampling period is given:
// the chosen design's controller sampled every Ts seconds with the
// derivative filter Td (and the computation delay), studied by
// model/sampled/sampled_study.h as the export command studies it.

#include <optional>
#include <string>
#include <vector>

#include "model/sampled/sampled_study.h"

namespace modal {

struct ReportData;

struct ReportImplementation {
    SampledSetup setup;
    // Why there is no study: SampledStudyProblem's sentence (also recorded
    // as the part's fault); none when there is one or no alfa was chosen.
    std::optional<std::string> problem;
    // Of the chosen alfa; none when no alfa was chosen or the setup has a problem.
    std::optional<SampledStudy> study;
};

// Fills data.implementation for setup, on data's values and chosen design;
// a problem of the setup is recorded as the fault of the part
// "implementation".
void StudyImplementation(ReportData& data, const SampledSetup& setup);

// The charts of the part: the sampled response, beside the continuous
// design's ideal response when the design check has one; none without a
// study.
std::vector<std::string> ImplementationFigures(const ReportData& data);

} // namespace modal
