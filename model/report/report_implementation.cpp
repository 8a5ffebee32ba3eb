/*
 * Fills the report's implementation part and names its charts. StudyImplementation reads the real
 * loop, the chosen alfa and its coefficients as they stand when it is called.
 * ImplementationFigures adds the continuous chart only when the design check holds a valid ideal
 * response.
 */
#include "model/report/report_implementation.h"

#include "model/report/report_data.h"

namespace modal {

void StudyImplementation(ReportData& data, const SampledSetup& setup)
{
    ReportImplementation& part = data.implementation.emplace();
    part.setup = setup;
    // The set point's prefilter of the settings' real loop, as the export
    // takes it.
    if (data.realLoop && !data.realLoop->problem) part.setup.prefilter = data.realLoop->setup.prefilter;
    // The setup is checked after the prefilter is taken, so the check and the study see the same
    // setup.
    part.problem = SampledStudyProblem(data.params, part.setup);
    if (part.problem) {
        data.faults.push_back({"implementation", *part.problem});
        return;
    }
    // Without a chosen alfa the part keeps its setup and no study, and no fault is recorded.
    if (data.alfaChosen) part.study = StudySampled(data.params, data.alfa, data.coeffs, part.setup, &data.requirements);
}

std::vector<std::string> ImplementationFigures(const ReportData& data)
{
    if (!data.implementation || !data.implementation->study) return {};
    if (data.design && data.design->check && data.design->check->ideal.valid) {
        return {"sampled_response", "continuous_response"};
    }
    return {"sampled_response"};
}

} // namespace modal
