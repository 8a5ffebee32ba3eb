#include "model/report/report_implementation.h"

#include "model/report/report_data.h"

namespace modal {

void StudyImplementation(ReportData& data, const SampledSetup& setup)
{
    ReportImplementation& part = data.implementation.emplace();
    part.setup = setup;
    part.problem = SampledStudyProblem(data.params, setup);
    if (part.problem) {
        data.faults.push_back({"implementation", *part.problem});
        return;
    }
    if (data.alfaChosen) part.study = StudySampled(data.params, data.alfa, data.coeffs, setup);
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
