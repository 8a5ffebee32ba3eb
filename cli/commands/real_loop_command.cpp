#include "cli/commands/real_loop_command.h"

#include <string>

#include "cli/json/real_loop_json.h"
#include "cli/output/output.h"
#include "model/real_loop/real_loop_lines.h"
#include "model/real_loop/real_loop_sweep.h"

namespace modal::cli {

RealLoopStudy RespondWithRealLoop(
    const TModelParams& params, const DesignCheck& design, const TRealLoop& settings, LogSink& log)
{
    const TResponse& response = design.response;
    const auto steps = static_cast<std::int64_t>(response.trajectory.size());
    RealLoopStudy study = StudyRealLoop(params, response.coeffs, settings, steps);
    if (study.problem) Say("note: no real loop: " + *study.problem);
    if (!study.problem && !study.prefilterFound) {
        Say("note: the real loop's automatic prefilter found no Tp that keeps the peak |u| within u0; "
            "the loop runs without one");
    }
    for (const std::string& line : DescribeRealLoop(study))
        log.AppendLine(line);
    return study;
}

SweepExtraKeys WithSweepRealLoop(SweepExtraKeys base, const ModelHost& host, const TModelParams& params,
    const std::vector<SweepRunResult>& rows, const TRealLoopSettings& settings)
{
    if (!settings.Given()) return base;
    // Every completed run went the whole grid.
    constexpr std::int64_t kMostSteps = std::int64_t{1} << 40;
    const std::int64_t steps = RunGridSteps(params, kMostSteps);
    std::vector<std::optional<RealLoopSetpoint>> figures(rows.size());
    if (steps >= 0) {
        std::vector<float> alfas;
        for (const SweepRunResult& row : rows)
            alfas.push_back(row.alfa);
        figures = RealLoopOverAlfas(params, alfas, settings.loop, steps, host.jobs);
    }
    return WithRealLoopPoints(std::move(base), rows, figures);
}

} // namespace modal::cli
