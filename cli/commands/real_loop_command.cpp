/*
 * Connects the real loop study to the command line. The response command's study goes to the log,
 * with notes on stderr. Each sweep row gains real-loop figures and a pass flag. The JSON gains a
 * "verdict_real" judged from the linear verdict and the study. The model's real-loop code does the
 * computing, and these functions only route its results; WriteRealLoopVerdict reads the study that
 * RespondWithRealLoop returned.
 */
#include "cli/commands/real_loop_command.h"

#include <string>

#include "cli/json/real_loop_json.h"
#include "cli/json/verdict_json.h"
#include "cli/output/output.h"
#include "model/real_loop/real_loop_lines.h"
#include "model/real_loop/real_loop_sweep.h"
#include "model/verdict/real_loop_verdict.h"

namespace modal::cli {

RealLoopStudy RespondWithRealLoop(
    const TModelParams& params, const DesignCheck& design, const TRealLoop& settings, LogSink& log)
{
    const TResponse& response = design.response;
    // The study runs for as many steps as the checked response's trajectory holds, so both cover
    // the same time span.
    const auto steps = static_cast<std::int64_t>(response.trajectory.size());
    RealLoopStudy study = StudyRealLoop(params, response.coeffs, settings, steps);
    if (study.problem) Say("note: no real loop: " + *study.problem);
    // The prefilter note is only given when a loop was built, so at most one of the two notes
    // appears.
    if (!study.problem && !study.prefilterFound) {
        Say("note: the real loop's automatic prefilter found no Tp that keeps the peak |u| within u0; "
            "the loop runs without one");
    }
    for (const std::string& line : DescribeRealLoop(study))
        log.AppendLine(line);
    return study;
}

SweepExtraKeys WithSweepRealLoop(SweepExtraKeys base, const ModelHost& host, const TModelParams& params,
    const std::vector<SweepRunResult>& rows, const TRealLoopSettings& settings, const TRequirements& req,
    const std::vector<Verdict>& verdicts)
{
    if (!settings.Given()) return base;
    // Every completed run went the whole grid.
    constexpr std::int64_t kMostSteps = std::int64_t{1} << 40;
    // A negative step count leaves every figure as nullopt, and the rows are still judged with no
    // real-loop setpoint.
    const std::int64_t steps = RunGridSteps(params, kMostSteps);
    std::vector<std::optional<RealLoopSetpoint>> figures(rows.size());
    if (steps >= 0) {
        std::vector<float> alfas;
        for (const SweepRunResult& row : rows)
            alfas.push_back(row.alfa);
        // Alfas are pushed in row order, so figures[i] belongs to rows[i].
        figures = RealLoopOverAlfas(params, alfas, settings.loop, steps, host.jobs);
    }
    std::vector<bool> passReal(rows.size(), false);
    // Rows past the end of verdicts, and rows not completed, keep pass_real false.
    for (std::size_t i = 0; i < rows.size() && i < verdicts.size(); ++i) {
        if (!rows[i].completed) continue;
        const TControllerCoeffs coeffs = CoefficientsAt(params, rows[i].alfa);
        passReal[i] =
            JudgeRealLoop(params, coeffs, req, verdicts[i], figures[i], settings.loop.derivativeFilter).pass;
    }
    return WithRealLoopPoints(std::move(base), rows, figures, passReal);
}

void WriteRealLoopVerdict(JsonText& json, const TModelParams& params, const TRequirements& req,
    const DesignCheck* design, const Verdict* linear, const RealLoopStudy* study)
{
    json.Key("verdict_real");
    if (design == nullptr || linear == nullptr || study == nullptr) {
        json.Null();
        return;
    }
    // A study with a problem has no valid setpoint, so JudgeRealLoop gets nullopt instead.
    const std::optional<RealLoopSetpoint> setpoint =
        study->problem ? std::nullopt : std::optional<RealLoopSetpoint>(study->setpoint);
    WriteVerdict(json, JudgeRealLoop(params, design->response.coeffs, req, *linear, setpoint, study->setup.derivativeFilter));
}

} // namespace modal::cli
